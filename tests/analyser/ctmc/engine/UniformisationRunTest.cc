// Uniformisation through the engine's loop on a real chain with the
// Fox-Glynn weights: the availability of an on/off system and its expected
// up time, closed forms, for parameters below and above the naive limit;
// and runs refused whose vectors are shorter than the run needs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analyser/ctmc/ChainNets.h"
#include "analyser/ctmc/ExplicitChain.h"
#include "analyser/ctmc/engine/Configurations.h"
#include "analyser/ctmc/engine/GenericSolver.h"
#include "analyser/ctmc/engine/Multiplication.h"
#include "analyser/mult/FoxGlynnWeightGenerator.h"
#include "analyser/mult/PoissonOption.h"
#include "analyser/sidd/ExtractionMULTI.h"

using namespace kelvor::test;
using kelvor::ctmc::GenericSolver;
using kelvor::ctmc::ProbVector;
using kelvor::mult::FoxGlynnWeightGenerator;
using kelvor::sidd::ExtractionMULTI;

namespace {

const double a = 1, b = 3;  // on -a-> off -b-> on

const char* const kOnOff = R"(spn [onoff] {
places: on = 1; off = 0;
transitions:
  fail : [on >= 1] : [on - 1] & [off + 1] : 1;
  repair : [off >= 1] : [off - 1] & [on + 1] : 3;
})";

struct OnOff : ::testing::Test {
  ChainKit kit{kOnOff};
  PoissonNaiveOption naive{kit.options.reg};
  std::unique_ptr<kelvor::ctmc::FiniteCTMCModel> chain;
  uint64_t on = 0, off = 1;
  // 1.02 times the largest exit rate.
  const double q = 1.02 * b;
  ProbVector diag{2, true};

  void SetUp() override {
    ExtractionMULTI::getInstance().reset();
    chain = kit.chain();
    const std::vector<Marking> states = markingsByIndex(*chain);
    ASSERT_EQ(states.size(), 2u);
    on = states[0][0] == 1 ? 0 : 1;
    off = 1 - on;
    diag[on] = a;
    diag[off] = b;
    chain->uniform(diag, q, false);
  }
  void TearDown() override { ExtractionMULTI::getInstance().reset(); }

  FoxGlynnWeightGenerator weights(double t) {
    FoxGlynnWeightGenerator w;
    kelvor::mult::fgwp p{q * t, static_cast<uint64_t>(q * t), std::sqrt(q * t), 1.25e-7, 1e-300, 1e300};
    kelvor::mult::compute(w, p);
    kelvor::mult::norm(w);
    return w;
  }

  // One run from the up state (the start distribution, or the up
  // indicator), the start vector weighted with first as the solver does.
  struct Run {
    uint64_t iterations;
    double sumOn, sumOff, xOn, xOff;
  };
  template <class A, class Check>
  Run run(FoxGlynnWeightGenerator& w, double first, bool sparse, uint32_t threads) {
    ProbVector x(2, true), y(2, true), sum(2, true), none(0, false);
    y = 0.0;
    x[on] = 1;
    x[off] = 0;
    for (uint64_t i = 0; i < 2; ++i) sum[i] = first * x[i];
    testing::internal::CaptureStdout();
    uint64_t it = 0;
    {
      GenericSolver s(threads);
      it = s.solve<A, Check>(x, y, chain.get(), diag, sum, none, w.right(), 1, true, sparse, &w, true, true);
    }
    testing::internal::GetCapturedStdout();
    return {it, sum[on], sum[off], x[on], x[off]};
  }
};

TEST_F(OnOff, TransientAvailabilityBelowAndAboveTheNaiveLimit) {
  for (double t : {0.4, 2.0, 150.0}) {
    FoxGlynnWeightGenerator w = weights(t);
    EXPECT_EQ(w.left() > 0, q * t >= 400) << t;
    for (bool sparse : {false, true}) {
      for (uint32_t threads : {1u, 2u}) {
        SCOPED_TRACE(testing::Message() << "t " << t << " sparse " << sparse << " threads " << threads);
        // The start vector is step 0.
        const Run r =
            run<kelvor::ctmc::C08, kelvor::ctmc::SteadyStateCheck>(w, w.left() == 0 ? w[0] : 0, sparse, threads);
        EXPECT_LE(r.iterations, w.right());
        // Converged early: the weight left over goes to the last iterate.
        double used = 0;
        for (uint32_t k = w.left(); k <= std::min<uint64_t>(r.iterations, w.right()); ++k) used += w[k];
        const double up = b / (a + b) + a / (a + b) * std::exp(-(a + b) * t);
        EXPECT_NEAR(r.sumOn + (1 - used) * r.xOn, up, 1e-6);
        EXPECT_NEAR(r.sumOff + (1 - used) * r.xOff, 1 - up, 1e-6);
      }
    }
  }
}

TEST_F(OnOff, ExpectedUpTimeWithMixedWeights) {
  for (double t : {0.4, 2.0, 150.0}) {
    FoxGlynnWeightGenerator w = weights(t);
    testing::internal::CaptureStdout();
    kelvor::mult::mix(w, q);
    testing::internal::GetCapturedStdout();
    const double first = w.left() == 0 ? w[0] : w.reciprocalRate();
    const double s2 = (a + b) * (a + b);
    const double fromUp = b * t / (a + b) + a * (1 - std::exp(-(a + b) * t)) / s2;
    const double fromDown = b * t / (a + b) - b * (1 - std::exp(-(a + b) * t)) / s2;
    for (bool sparse : {false, true}) {
      for (uint32_t threads : {1u, 2u}) {
        SCOPED_TRACE(testing::Message() << "t " << t << " sparse " << sparse << " threads " << threads);
        // x(k): the chance to be up after k steps, from either state.
        const Run r = run<kelvor::ctmc::C28, kelvor::ctmc::NoDetectionCheck>(w, first, sparse, threads);
        // No convergence test: every step up to the right point.
        EXPECT_EQ(r.iterations, w.right());
        EXPECT_NEAR(r.sumOn, fromUp, 1e-6 * fromUp);
        EXPECT_NEAR(r.sumOff, fromDown, 1e-6 * fromUp);
      }
    }
  }
}

// A copy count left from a run over reward levels makes every vector of
// the run that many states long: the run refuses vectors of one copy
// instead of reading and writing past them.
TEST_F(OnOff, VectorsShorterThanTheRunNeedsAreRefused) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TestWeights w(2, 20, 0, q, false);
  ProbVector x(2, true), y(2, true), sum(2, true), none(0, false), long6(6, true), one(1, true);
  x = 0.5;
  y = 0.0;
  sum = 0.0;
  long6 = 0.0;
  const auto c08 = [&](ProbVector& xv, ProbVector& yv, ProbVector& d, ProbVector& s) {
    GenericSolver engine(2);
    engine.solve<kelvor::ctmc::C08, kelvor::ctmc::SteadyStateCheck>(xv, yv, chain.get(), d, s, none, 20, 1, true, false,
                                                                    &w, true, true);
  };
  ExtractionMULTI::getInstance().copyCount = 3;
  EXPECT_EXIT(c08(x, y, diag, sum), ::testing::ExitedWithCode(1),
              "^The iterate vector has 2 entries, the run needs 6\n$");
  ProbVector x6(6, true), y6(6, true), d6(6, true), s6(6, true);
  x6 = 0.5;
  y6 = 0.0;
  d6 = 0.5;
  s6 = 0.0;
  EXPECT_EXIT(c08(x6, y, d6, s6), ::testing::ExitedWithCode(1),
              "^The product vector has 2 entries, the run needs 6\n$");
  EXPECT_EXIT(c08(x6, y6, diag, s6), ::testing::ExitedWithCode(1),
              "^The diagonal vector has 2 entries, the run needs 6\n$");
  EXPECT_EXIT(c08(x6, y6, d6, sum), ::testing::ExitedWithCode(1), "^The sum vector has 2 entries, the run needs 6\n$");
  const auto unweighted = [&] {
    GenericSolver engine(2);
    engine.solve<kelvor::ctmc::C08, kelvor::ctmc::SteadyStateCheck>(x6, y6, chain.get(), d6, s6, none, 20, 1, true,
                                                                    false, nullptr, true, true);
  };
  EXPECT_EXIT(unweighted(), ::testing::ExitedWithCode(1), "^A transient run needs its Poisson weights\n$");
  // Row sums read no iterate: one entry will do.
  testing::internal::CaptureStdout();
  {
    GenericSolver engine(2);
    EXPECT_EQ((engine.solve<kelvor::ctmc::C02, kelvor::ctmc::SteadyStateCheck>(
                  one, long6, chain.get(), none, none, none, 1, 1, true, false, nullptr, true, true)),
              1u);
  }
  testing::internal::GetCapturedStdout();
}

}  // namespace
