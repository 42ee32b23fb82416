// The reward-level configurations through the engine's loop on the reward
// model, against dense computations with the level-expanded matrix: the
// uniformisation sums, the linear systems, the row sums; their thread
// independence; the sparse engine's refusal; and caches kept over the runs
// of one engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "analyser/ctmc/ChainNets.h"
#include "analyser/ctmc/ExplicitChain.h"
#include "analyser/ctmc/RewardLevelNets.h"
#include "analyser/ctmc/engine/Configurations.h"
#include "analyser/ctmc/engine/GenericSolver.h"
#include "analyser/ctmc/engine/Multiplication.h"
#include "analyser/mult/FoxGlynnWeightGenerator.h"
#include "analyser/mult/PoissonOption.h"
#include "analyser/sidd/ExtractionMULTI.h"

using namespace kelvor::test;
using kelvor::ctmc::FiniteMarkovRewardModel;
using kelvor::ctmc::GenericSolver;
using kelvor::ctmc::ProbVector;
using kelvor::ctmc::SteadyStateCheck;
using kelvor::mult::FoxGlynnWeightGenerator;
using kelvor::sidd::ExtractionMULTI;

namespace {

std::vector<double> values(const ProbVector& v) {
  std::vector<double> out(v.getSize());
  for (uint64_t i = 0; i < out.size(); ++i) out[i] = v[i];
  return out;
}

void expectNear(const std::vector<double>& got, const std::vector<double>& want, double tolerance,
                const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (uint64_t i = 0; i < got.size(); ++i)
    EXPECT_NEAR(got[i], want[i], tolerance * std::max(1.0, std::fabs(want[i]))) << what << " entry " << i;
}

// The exit rate of every row of the entries.
std::vector<double> exitRates(const std::vector<RateEntry>& q, uint64_t n) {
  std::vector<double> e(n, 0.0);
  for (const RateEntry& r : q) e[r.row] += r.rate;
  return e;
}

// A reward-level model with the option the weights read.
struct Levels {
  explicit Levels(const LevelNet& net) : level(net) {}
  LevelModel level;
  PoissonNaiveOption naive{level.kit.options.reg};
  FiniteMarkovRewardModel& model() { return *level.model; }
  uint64_t states() const { return level.states.size(); }
  // The matrix of configuration A over copies levels: under the transient
  // multi-copy partitions the top copy is left by nothing but its exits.
  template <class A>
  std::vector<RateEntry> matrix(uint32_t copies) const {
    return expanded(level.entries, level.rewards, copies, topStops<A>());
  }
  template <class A>
  static constexpr bool topStops() {
    using P = typename A::Partition;
    return std::is_same_v<P, kelvor::ctmc::DistributionPolicyStatesForMultiTransientAnalysis>;
  }
};

// One engine run of A with threads workers, its texts kept off the test's
// output; the engine's report comes with its end.
template <class A>
uint64_t engineRun(uint32_t threads, ProbVector& x, ProbVector& y, FiniteMarkovRewardModel& model, ProbVector& d,
                   ProbVector& sum, ProbVector& b, uint32_t bound, kelvor::mult::WeightGenerator* w) {
  testing::internal::CaptureStdout();
  uint64_t iterations = 0;
  {
    GenericSolver s(threads);
    iterations = s.solve<A, SteadyStateCheck>(x, y, &model, d, sum, b, bound, 1, true, false, w, true, true);
  }
  testing::internal::GetCapturedStdout();
  return iterations;
}

std::string label(const LevelNet& net, const char* name, uint32_t copies, uint32_t threads) {
  return std::string(net.name) + " " + name + " copies " + std::to_string(copies) + " threads " +
         std::to_string(threads);
}

const uint32_t kThreads[] = {1, 2, 4, 7};

// For every net (prepared once) and every copy count, set for the runs:
// body(levels, net, copies, vector length).
template <class Prepare, class Body>
void overLevels(Prepare prepare, Body body) {
  for (const LevelNet& net : kNets) {
    Levels levels(net);
    prepare(levels);
    for (uint32_t copies : {1u, 2u, 7u}) {
      ExtractionMULTI::getInstance().copyCount = copies;
      body(levels, net, copies, copies * levels.states());
    }
  }
}

// What a transient solver does around one engine run: the start term
// before, the weight that convergence left over after.
struct TransientRun {
  uint64_t iterations;
  std::vector<double> sum;
  std::vector<double> x;
};

template <class A>
TransientRun runTransient(FiniteMarkovRewardModel& model, const std::vector<double>& x0,
                          const std::vector<double>& diagonal, const FoxGlynnWeightGenerator& w, uint32_t threads) {
  const uint64_t n = x0.size();
  ProbVector x = vectorOf(x0), d = vectorOf(diagonal), sum(n, true), y(n, true), b(0, false);
  y = 0.0;
  for (uint64_t i = 0; i < n; ++i) sum[i] = w[0] * x0[i];
  TransientRun r;
  r.iterations = engineRun<A>(threads, x, y, model, d, sum, b, w.right(), const_cast<FoxGlynnWeightGenerator*>(&w));
  double used = 0;
  for (uint32_t k = 0; k <= r.iterations; ++k) used += w[k];
  for (uint64_t i = 0; i < n; ++i) sum[i] += (1 - used) * x[i];
  r.sum = values(sum);
  r.x = values(x);
  return r;
}

// The same sum densely: x(k) = d x(k-1) + P x(k-1), P the scaled entries
// applied in A's direction, over the same number of steps; a diagonal of
// one copy serves every copy.
template <class A>
TransientRun denseTransient(const std::vector<RateEntry>& scaled, const std::vector<double>& x0,
                            const std::vector<double>& diagonal, const FoxGlynnWeightGenerator& w,
                            uint64_t iterations) {
  const uint64_t n = x0.size();
  TransientRun r{iterations, {}, x0};
  r.sum.resize(n);
  for (uint64_t i = 0; i < n; ++i) r.sum[i] = w[0] * x0[i];
  double used = w[0];
  for (uint32_t k = 1; k <= iterations; ++k) {
    const std::vector<double> p = entryProduct<A>(scaled, r.x, {});
    for (uint64_t i = 0; i < n; ++i) {
      r.x[i] = diagonal[i % diagonal.size()] * r.x[i] + p[i];
      r.sum[i] += w[k] * r.x[i];
    }
    used += w[k];
  }
  for (uint64_t i = 0; i < n; ++i) r.sum[i] += (1 - used) * r.x[i];
  return r;
}

class RewardLevelRuns : public ::testing::Test {
 protected:
  void SetUp() override { ExtractionMULTI::getInstance().reset(); }
  void TearDown() override {
    kelvor::ctmc::MVE::diag = nullptr;
    ExtractionMULTI::getInstance().reset();
  }
};

// One transient configuration on every net, copy count and thread count;
// the diagonal per copy when the gathering reads it so.
template <class A>
void checkTransient(const char* name, bool perCopy) {
  std::vector<double> exits;  // of the two-copy matrix: level 0 has them all
  double q = 0;
  FoxGlynnWeightGenerator w;
  const auto prepare = [&](Levels& levels) {
    exits = exitRates(levels.matrix<A>(2), 2 * levels.states());
    // Uniformised at 1.02 times the largest exit rate of any level.
    q = 1.02 * *std::max_element(exits.begin(), exits.end());
    ProbVector none(0, false);
    levels.model().uniform(none, q, false);
    kelvor::mult::fgwp p{8.0, 8, std::sqrt(8.0), 1.25e-7, 1e-300, 1e300};
    kelvor::mult::compute(w, p);
    kelvor::mult::norm(w);
    ASSERT_EQ(w.left(), 0u);
  };
  overLevels(prepare, [&](Levels& levels, const LevelNet& net, uint32_t copies, uint64_t n) {
    std::vector<RateEntry> scaled = levels.matrix<A>(copies);
    const std::vector<double> e = exitRates(scaled, n);
    for (RateEntry& r : scaled) r.rate /= q;
    // Per copy: the exits of level 0, which every level shares.
    std::vector<double> diagonal(perCopy ? levels.states() : n);
    for (uint64_t i = 0; i < diagonal.size(); ++i) diagonal[i] = 1 - (perCopy ? exits[i] : e[i]) / q;
    const std::vector<double> x0 = randomVector(n, copies);
    TransientRun first;
    for (uint32_t threads : kThreads) {
      const std::string what = label(net, name, copies, threads);
      const TransientRun got = runTransient<A>(levels.model(), x0, diagonal, w, threads);
      EXPECT_GE(got.iterations, 1u) << what;
      EXPECT_LE(got.iterations, w.right()) << what;
      const TransientRun want = denseTransient<A>(scaled, x0, diagonal, w, got.iterations);
      expectNear(got.sum, want.sum, 1e-6, what);
      expectNear(got.x, want.x, 1e-9, what);
      if (threads == 1) {
        first = got;
        continue;
      }
      EXPECT_EQ(got.iterations, first.iterations) << what;
      // The steps partition cuts the copies among the threads: every row
      // is summed alike.
      if (std::is_same_v<typename A::Partition, kelvor::ctmc::DistributionPolicyStepsLexicographic>)
        EXPECT_EQ(got.sum, first.sum) << what;
      else
        expectNear(got.sum, first.sum, 1e-12, what);
    }
  });
}

TEST_F(RewardLevelRuns, TransientSumsMatchTheDenseLevelExpandedChain) {
  checkTransient<kelvor::ctmc::C07>("C07", true);
  checkTransient<kelvor::ctmc::C24>("C24", false);
  checkTransient<kelvor::ctmc::C25>("C25", false);
  checkTransient<kelvor::ctmc::C27>("C27", true);
}

// x = D R x + b with D = 1 / (exit + 10): a discounted reach problem over
// the levels that Jacobi solves and a dense elimination checks.
template <class A>
void checkJacobi(const char* name) {
  overLevels([](Levels&) {},
             [&](Levels& levels, const LevelNet& net, uint32_t copies, uint64_t n) {
               const std::vector<RateEntry> q = levels.matrix<A>(copies);
               const std::vector<double> e = exitRates(q, n);
               std::vector<double> d(n);
               for (uint64_t i = 0; i < n; ++i) d[i] = 1 / (e[i] + 10);
               const std::vector<double> rhs = randomVector(n, 7 + copies);
               Matrix m(n, std::vector<double>(n, 0.0));
               for (uint64_t i = 0; i < n; ++i) m[i][i] = 1;
               for (const RateEntry& r : q) m[r.row][r.col] -= d[r.row] * r.rate;
               const std::vector<double> want = denseSolve(m, rhs);
               std::vector<double> first;
               for (uint32_t threads : kThreads) {
                 const std::string what = label(net, name, copies, threads);
                 ProbVector x(n, true), y(n, true), diag = vectorOf(d), b = vectorOf(rhs), sum(0, false);
                 x = 0.0;
                 y = 0.0;
                 kelvor::ctmc::MVE::diag = &diag;
                 const uint64_t it = engineRun<A>(threads, x, y, levels.model(), diag, sum, b, 1000, nullptr);
                 kelvor::ctmc::MVE::diag = nullptr;
                 EXPECT_GT(it, 3u) << what;
                 EXPECT_LT(it, 1000u) << what;
                 expectNear(values(x), want, 1e-6, what);
                 if (threads == 1)
                   first = values(x);
                 else
                   expectNear(values(x), first, 1e-12, what);
               }
             });
}

TEST_F(RewardLevelRuns, JacobiOverLevelsMatchesADenseSolve) {
  checkJacobi<kelvor::ctmc::C20>("C20");
  checkJacobi<kelvor::ctmc::C21>("C21");
}

// The exit rates over the levels: one iteration, the row sums, an iterate
// of one entry that nothing reads.
template <class A>
void checkRowSums(const char* name) {
  overLevels([](Levels&) {},
             [&](Levels& levels, const LevelNet& net, uint32_t copies, uint64_t n) {
               const std::vector<double> want =
                   entryProduct<A>(levels.matrix<A>(copies), std::vector<double>(n, 0.0), {});
               for (uint32_t threads : kThreads) {
                 ProbVector one(1, true), y(n, true), none(0, false);
                 y = 0.0;
                 EXPECT_EQ(engineRun<A>(threads, one, y, levels.model(), none, none, none, 1, nullptr), 1u);
                 expectNear(values(y), want, 1e-12, label(net, name, copies, threads));
               }
             });
}

TEST_F(RewardLevelRuns, RowSumsOverLevelsAfterOneIteration) {
  checkRowSums<kelvor::ctmc::C22>("C22");
  checkRowSums<kelvor::ctmc::C23>("C23");
  checkRowSums<kelvor::ctmc::C26>("C26");
}

TEST_F(RewardLevelRuns, TheSparseEngineRefusesTheLevels) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Levels levels(kNets[0]);
  const uint64_t n = ExtractionMULTI::getInstance().copyCount * levels.states();
  ProbVector x(n, true), y(n, true), d(levels.states(), true), sum(n, true), b(0, false);
  x = 1.0;
  y = 0.0;
  d = 0.5;
  sum = 0.0;
  TestWeights w(2, 20, 0, 1, false);
  const auto run = [&] {
    GenericSolver s(2);
    s.solve<kelvor::ctmc::C27, SteadyStateCheck>(x, y, &levels.model(), d, sum, b, 20, 1, true, true, &w, true, true);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(1),
              "\nThe sparse matrix scheme does not support the chosen Multiplication Policy!\n");
}

// A transient solver's steps on one engine: the first run builds the
// caches, the last deletes them, those between reuse them.
TEST_F(RewardLevelRuns, RunsOfOneEngineBuildTheCachesOnce) {
  using A = kelvor::ctmc::C24;
  Levels levels(kNets[1]);
  const std::string dump = levels.level.kit.dir.file("caches.txt");
  levels.level.kit.options.writeCache.setValue(dump);
  FiniteMarkovRewardModel& model = levels.model();
  const uint64_t S = levels.states();
  ExtractionMULTI::getInstance().copyCount = 3;
  const uint64_t n = 3 * S;
  std::vector<RateEntry> scaled = levels.matrix<A>(3);
  const std::vector<double> e = exitRates(scaled, n);
  const double q = 1.02 * *std::max_element(e.begin(), e.end());
  for (RateEntry& r : scaled) r.rate /= q;
  ProbVector none(0, false);
  model.uniform(none, q, false);
  std::vector<double> diagonal(n);
  for (uint64_t i = 0; i < n; ++i) diagonal[i] = 1 - e[i] / q;
  TestWeights w(6, 60, 0, q, false);
  for (uint32_t threads : {1u, 3u}) {
    SCOPED_TRACE(threads);
    GenericSolver s(threads);
    const int runs = 4;
    for (int k = 0; k < runs; ++k) {
      const std::vector<double> x0 = randomVector(n, 20 + k);
      ProbVector x = vectorOf(x0), d = vectorOf(diagonal), sum(n, true), y(n, true), b(0, false);
      sum = 0.0;
      y = 0.0;
      const uint64_t generation = model.cacheGeneration();
      testing::internal::CaptureStdout();
      const uint64_t it =
          s.solve<A, SteadyStateCheck>(x, y, &model, d, sum, b, 60, 1, true, false, &w, k == 0, k + 1 == runs);
      testing::internal::GetCapturedStdout();
      // Only the last run drops them, and once.
      EXPECT_EQ(model.cacheGeneration(), generation + (k + 1 == runs ? 1 : 0)) << k;
      // The dump follows the build.
      EXPECT_EQ(std::remove(dump.c_str()) == 0, k == 0) << k;
      std::vector<double> want = x0;
      for (uint64_t step = 0; step < it; ++step) {
        const std::vector<double> p = entryProduct<A>(scaled, want, {});
        for (uint64_t i = 0; i < n; ++i) want[i] = diagonal[i] * want[i] + p[i];
      }
      expectNear(values(x), want, 1e-12, "run " + std::to_string(k));
    }
  }
}

}  // namespace
