// Poisson weights against Boost.Math's Poisson distribution: the window
// leaves at most epsilon outside, the weights are the (renormalised)
// probabilities, and the cumulative factors integrate to the mean.
#include "analyser/mult/FoxGlynnWeightGenerator.h"

#include <gtest/gtest.h>

#include <boost/math/distributions/poisson.hpp>
#include <cmath>
#include <sstream>
#include <string>

#include "analyser/mult/PoissonOption.h"
#include "common/auxi/PhysicalMemory.h"
#include "common/exc/Exc.h"

namespace {

using kelvor::test::WeightOptions;
using kelvor::mult::fgwp;
using kelvor::mult::FoxGlynnWeightGenerator;

constexpr double kEps = 1.25e-7;

fgwp parameters(double lambda, double eps = kEps, double tau = 1e-300) {
  return {lambda, static_cast<uint64_t>(std::floor(lambda)), std::sqrt(lambda), eps, tau, 1e300};
}

// compute and norm, as every caller runs them; the text they print.
std::string weigh(FoxGlynnWeightGenerator& g, fgwp p) {
  testing::internal::CaptureStdout();
  kelvor::mult::compute(g, p);
  kelvor::mult::norm(g);
  return testing::internal::GetCapturedStdout();
}

struct Case {
  double lambda;
  bool naive;
  // The finder's window; the naive one comes from the distribution.
  uint32_t left, right;
};

const Case kCases[] = {
    {0, true, 0, 0},
    {1e-10, true, 0, 0},
    {2, true, 0, 0},
    {24.9, true, 0, 0},
    {25, true, 0, 0},
    {30, false, 0, 202},
    {399.9, true, 0, 0},
    {400, true, 277, 572},
    {1000, true, 808, 1270},
    {1e5, true, 98100, 102685},
    {1e7, true, 9981024, 10026835},
};

TEST(FoxGlynn, WindowsHoldTheMassAndTheWeightsAreThePoissonProbabilities) {
  WeightOptions options;
  // One generator for all: each computation replaces the last one's.
  FoxGlynnWeightGenerator g;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.lambda);
    options.naive.setValue(c.naive);
    const std::string out = weigh(g, parameters(c.lambda));
    EXPECT_EQ(out, "");
    const bool naive = c.naive && c.lambda < 400;
    if (c.lambda == 0) {
      EXPECT_EQ(g.left(), 0u);
      EXPECT_EQ(g.right(), 0u);
      EXPECT_EQ(g[0], 1.0);
      continue;
    }
    const boost::math::poisson_distribution<double> d(c.lambda);
    if (naive) {
      // The first step at which at most epsilon / 2 is left to the right.
      uint32_t r = 0;
      while (boost::math::cdf(d, r) < 1 - kEps / 2) ++r;
      EXPECT_EQ(g.left(), 0u);
      EXPECT_EQ(g.right(), r);
    } else {
      EXPECT_EQ(g.left(), c.left);
      EXPECT_EQ(g.right(), c.right);
    }
    const double below = g.left() == 0 ? 0 : boost::math::cdf(d, g.left() - 1);
    const double above = boost::math::cdf(boost::math::complement(d, g.right()));
    EXPECT_LE(below + above, kEps);
    const double inside = 1 - below - above;
    double sum = 0;
    for (uint32_t k = g.left(); k <= g.right(); ++k) {
      const double want = naive ? boost::math::pdf(d, k) : boost::math::pdf(d, k) / inside;
      ASSERT_NEAR(g[k], want, 1e-9 * want) << k;
      sum += g[k];
    }
    if (naive) {
      // The probabilities themselves: what lies right of the window is missing.
      EXPECT_GE(sum, 1 - kEps / 2 - 1e-12);
      EXPECT_LT(sum, 1.0);
    } else {
      EXPECT_NEAR(sum, 1, 1e-12);
    }
  }
}

// Without the naive sums the small parameters go through the finder too;
// a zero parameter is reported and still gives the single weight 1.
TEST(FoxGlynn, SmallParametersThroughTheFinder) {
  WeightOptions options;
  options.naive.setValue(false);
  FoxGlynnWeightGenerator g;
  EXPECT_EQ(weigh(g, parameters(0)), "poisson parameter is zero\n");
  EXPECT_EQ(g.left(), 0u);
  EXPECT_EQ(g.right(), 0u);
  EXPECT_EQ(g[0], 1.0);
  for (double lambda : {1e-10, 2.0, 24.9, 25.0, 26.0, 36.0, 60.0}) {
    SCOPED_TRACE(lambda);
    EXPECT_EQ(weigh(g, parameters(lambda)), "");
    const boost::math::poisson_distribution<double> d(lambda);
    const double below = g.left() == 0 ? 0 : boost::math::cdf(d, g.left() - 1);
    const double above = boost::math::cdf(boost::math::complement(d, g.right()));
    EXPECT_LE(below, kEps / 2);
    EXPECT_LE(above, kEps / 2);
    double sum = 0;
    for (uint32_t k = g.left(); k <= g.right(); ++k) {
      const double want = boost::math::pdf(d, k) / (1 - below - above);
      // Far right the probabilities fall below what Boost resolves.
      if (want > 1e-280) {
        ASSERT_NEAR(g[k], want, 1e-9 * want) << k;
      }
      sum += g[k];
    }
    EXPECT_NEAR(sum, 1, 1e-12);
  }
}

TEST(FoxGlynn, MixedWeightsIntegrateToTheMean) {
  WeightOptions options;
  for (double lambda : {2.0, 399.9, 1000.0, 1e5}) {
    SCOPED_TRACE(lambda);
    FoxGlynnWeightGenerator g;
    weigh(g, parameters(lambda));
    const double q = 3.5;
    testing::internal::CaptureStdout();
    kelvor::mult::mix(g, q);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(g.reciprocalRate(), 1 / q);
    std::ostringstream want;
    // Each step before the left point counts 1/q; the mean is the sum of
    // the tail probabilities P(N > k).
    double integral = g.left() / q;
    for (uint32_t k = g.left(); k <= g.right(); ++k) {
      EXPECT_GE(g[k], -1e-15) << k;
      EXPECT_LE(g[k], 1 / q + 1e-15) << k;
      integral += g[k];
      want << g[k] << " ";
    }
    want << "\n";
    EXPECT_EQ(out, want.str());
    EXPECT_NEAR(integral, lambda / q, 1e-6 * lambda / q);
    // What is left of the last step: at most epsilon / 2 of the mass.
    EXPECT_NEAR(g[g.right()], 0, kEps / q);
  }
  // One weight: one value and the line end.
  options.naive.setValue(false);
  FoxGlynnWeightGenerator g;
  weigh(g, parameters(0));
  testing::internal::CaptureStdout();
  kelvor::mult::mix(g, 2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "0 \n");
}

TEST(FoxGlynn, ACheckedReadOutsideTheWindowEndsTheRun) {
  WeightOptions options;
  FoxGlynnWeightGenerator g;
  weigh(g, parameters(1000));
  ASSERT_EQ(g.left(), 808u);
  EXPECT_DOUBLE_EQ(g.at(808), g[808]);
  EXPECT_EXIT(g.at(1271), ::testing::ExitedWithCode(1),
              "^fgw operator\\[\\] wrong index, allowed range \\[808,1270\\]: 1271\n$");
  EXPECT_EXIT(g.at(807), ::testing::ExitedWithCode(1), "allowed range \\[808,1270\\]: 807\n$");
}

// An accuracy below what the doubles resolve: the direct sums end where
// they stop growing, with the probabilities up to there.
TEST(FoxGlynn, NaiveSumsEndForAccuraciesBeyondTheDoubles) {
  WeightOptions options;
  for (double lambda : {0.5, 100.0, 399.0}) {
    SCOPED_TRACE(lambda);
    FoxGlynnWeightGenerator g;
    weigh(g, parameters(lambda, 1e-30));
    const boost::math::poisson_distribution<double> d(lambda);
    EXPECT_EQ(g.left(), 0u);
    EXPECT_LE(boost::math::cdf(boost::math::complement(d, g.right())), 1e-14);
    double sum = 0;
    for (uint32_t k = 0; k <= g.right(); ++k) sum += g[k];
    EXPECT_NEAR(sum, 1, 1e-12);
  }
}

// Parameters the solvers never pass: the generator reports them and keeps
// to the weights it has.
TEST(FoxGlynn, UnderflowReportsLeaveNoUnsetWeight) {
  WeightOptions options;
  options.naive.setValue(false);
  FoxGlynnWeightGenerator g;
  // An underflow threshold above e^-λ: no window.
  EXPECT_EQ(weigh(g, parameters(10, kEps, 1e-3)), "e^(-lambda)<tau\n");
  EXPECT_EQ(g.left(), 0u);
  EXPECT_EQ(g.right(), 0u);
  EXPECT_EQ(g.weights.size(), 1u);
  EXPECT_EQ(g[0], 0.0);
  // Just below 400 a tiny accuracy reaches past 600: reported, and the
  // weights above the mode are there all the same.
  EXPECT_EQ(weigh(g, parameters(399.5, 1e-10)), "Underflow possible\n");
  EXPECT_EQ(g.right(), 601u);
  EXPECT_EQ(g.weights.size(), g.right() + 1 - g.left());
  const boost::math::poisson_distribution<double> d(399.5);
  const double below = boost::math::cdf(d, g.left() - 1);
  const double above = boost::math::cdf(boost::math::complement(d, g.right()));
  EXPECT_LE(below + above, 1e-10);
  double sum = 0;
  for (uint32_t k = g.left(); k <= g.right(); ++k) {
    const double want = boost::math::pdf(d, k) / (1 - below - above);
    ASSERT_NEAR(g[k], want, 1e-9 * want) << k;
    sum += g[k];
  }
  EXPECT_NEAR(sum, 1, 1e-12);
}

// Steps and memory are sized before a weight is taken: a window past the
// 32-bit steps of a run, or larger than the machine, is refused, never cut.
TEST(FoxGlynn, WindowsPastTheStepsOrTheMemoryAreRefusedBeforeAnyWeight) {
  WeightOptions options;
  constexpr double kLast = 4294967295.0;
  for (double lambda : {std::nan(""), -1.0, kLast + 1, 1e12, 1e300}) {
    SCOPED_TRACE(lambda);
    EXPECT_THROW(kelvor::mult::poissonParameters(lambda, kEps), vesk::exc::Exc);
  }
  // The mode fits, the right end of the window does not.
  FoxGlynnWeightGenerator g;
  fgwp beyond = kelvor::mult::poissonParameters(kLast - 1000, kEps);
  EXPECT_THROW(kelvor::mult::compute(g, beyond), vesk::exc::Exc);
  EXPECT_TRUE(g.weights.empty());

  // The largest windows that fit leave at most epsilon outside.
  const double lambda = 4.294e9;
  weigh(g, kelvor::mult::poissonParameters(lambda, kEps));
  const boost::math::poisson_distribution<double> d(lambda);
  EXPECT_LE(g.right(), 4294967295u);
  EXPECT_LE(boost::math::cdf(d, g.left() - 1) + boost::math::cdf(boost::math::complement(d, g.right())), kEps);

  // About 460,000 weights of 8 bytes on a machine of 1 MB.
  vesk::aux::setPhysicalMemory(1 << 20);
  FoxGlynnWeightGenerator h;
  fgwp big = kelvor::mult::poissonParameters(1e9, kEps);
  EXPECT_THROW(kelvor::mult::compute(h, big), vesk::exc::NoFreeExc);
  EXPECT_TRUE(h.weights.empty());
  vesk::aux::setPhysicalMemory(0);
}

}  // namespace
