#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

#include "analyser/simulation/Skart.h"

namespace {

using kelvor::simulation::Skart;

// Feeds values until the detector answers true; the number of the call that
// did, or 0 when none did within limit calls.
size_t feedUntilTrue(Skart& skart, const std::function<double(size_t)>& value, size_t limit) {
  for (size_t i = 1; i <= limit; ++i)
    if (skart.add(value(i - 1))) return i;
  return 0;
}

TEST(SkartHash, AddsTheConstantInThirtyTwoBits) {
  EXPECT_EQ(kelvor::simulation::skartHash({}), 0u);
  EXPECT_EQ(kelvor::simulation::skartHash({0}), 0x9e3779b9u);
  // 0xffffffff + 0x9e3779b9 wraps round to 0x9e3779b8 before it is combined.
  EXPECT_EQ(kelvor::simulation::skartHash({0xffffffffu}), 0x9e3779b8u);
  EXPECT_EQ(kelvor::simulation::skartHash({3, 1}), 0x28cd94be95u);
}

// C = 1 - Σ(x[i] - x[i+1])² / (2 Σ(x - x̄)²) against z · √((q - 2)/(q² - 1)),
// z = 1.959964 at level 0.05.
TEST(VonNeumannTest, ComparesTheStatisticWithTheNormalBound) {
  struct Case {
    std::vector<double> values;
    bool passes;
  };
  const std::vector<Case> cases = {
      // C = 0.7 below the bound 0.7157.
      {{1, 2, 3, 4}, true},
      // C = 0.8 above the bound 0.6930.
      {{1, 2, 3, 4, 5}, false},
      // C = 1 - 28/(2·8) = -0.75 below -0.6049.
      {{1, -1, 1, -1, 1, -1, 1, -1}, false},
      // C = -0.5 within 0.7157.
      {{1, -1, 1, -1}, true},
      // No spread: the statistic is not a number and passes.
      {{3, 3, 3, 3, 3}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(kelvor::simulation::vonNeumannTest(c.values, 0.05), c.passes) << c.values.size();
}

TEST(SkewnessFunc, IsTheAdjustedSampleSkewnessFromTheFirstPosition) {
  // Deviations -3, -2, -1, 6: A = 50, B = 180, S = 4^2.5 · 180 / (3 · 2 · 50^1.5).
  const double expected = 32.0 * 180 / (6 * 50 * std::sqrt(50.0));
  EXPECT_NEAR(kelvor::simulation::skewnessFunc({1, 2, 3, 10}, 0), expected, 1e-12);
  EXPECT_NEAR(kelvor::simulation::skewnessFunc({-1000, 1000, 1, 2, 3, 10}, 2), expected, 1e-12);
  EXPECT_NEAR(kelvor::simulation::skewnessFunc({10, 3, 2, 1}, 0), expected, 1e-12);
  EXPECT_NEAR(kelvor::simulation::skewnessFunc({-10, -3, -2, -1}, 0), -expected, 1e-12);
}

TEST(MkNonspacedbatch, AveragesConsecutiveBatches) {
  std::vector<double> out;
  kelvor::simulation::mkNonspacedbatch(out, {1, 3, 5, 7, 9, 11, 100}, 3, 2);
  EXPECT_EQ(out, (std::vector<double>{2, 6, 10}));
  kelvor::simulation::mkNonspacedbatch(out, {1, 3}, 4, 0);
  EXPECT_EQ(out, (std::vector<double>{0, 0, 0, 0}));
}

// Batch means 1, 2, 3, 10 with no warm-up: L = 4, ȳ = 4, s² = 50/3,
// B̂ = 4/(3·2) · 180 / s³, β = B̂ / (6·2); t = -2.131847 is the 5 % quantile of
// Student's t with 4 degrees of freedom (tables).
TEST(SkewnessAdj, WidensTheIntervalOnTheSkewedSide) {
  const double s = std::sqrt(50.0 / 3);
  const double beta = 4.0 / 6 * 180 / (s * s * s) / 12;
  const double t = -2.131847;
  auto g = [beta](double z) { return (std::cbrt(1 + 6 * beta * (z - beta)) - 1) / (2 * beta); };
  double lower = 0;
  double upper = 0;
  std::vector<double> work;
  const double h = kelvor::simulation::skewnessAdj(lower, upper, work, {1, 2, 3, 10}, 4, 1, 0.05, 7, 8, 0.5, 0);
  EXPECT_NEAR(lower, g(t), 1e-5);
  EXPECT_NEAR(upper, g(-t), 1e-5);
  EXPECT_LT(lower, -6.8);
  EXPECT_NEAR(h, 0.5 * std::fabs(g(t)), 1e-5);
}

// A warm-up of 3 observations in batches of 2 is 2 batches, so every third
// batch mean from position 2 on is kept: 1, 2, 3. Their skewness is exactly 0,
// where G(ζ) is ζ itself, and the half width is c·|t| with t = -2.353363, the
// 5 % quantile of Student's t with 3 degrees of freedom (tables).
TEST(SkewnessAdj, SpacesByTheWarmUpAndIsPlainTWithoutSkewness) {
  double lower = 0;
  double upper = 0;
  std::vector<double> work;
  const double h =
      kelvor::simulation::skewnessAdj(lower, upper, work, {0, 0, 1, 0, 0, 2, 0, 0, 3}, 9, 2, 0.05, 0, 0, 0.5, 3);
  EXPECT_EQ(work, (std::vector<double>{1, 2, 3}));
  EXPECT_NEAR(lower, -2.353363, 1e-5);
  EXPECT_NEAR(upper, 2.353363, 1e-5);
  EXPECT_NEAR(h, 0.5 * 2.353363, 1e-5);
}

TEST(SkewnessAdj, RaisesWhenTheWarmUpLeavesNoBatch) {
  double lower = 0;
  double upper = 0;
  std::vector<double> work;
  EXPECT_THROW(kelvor::simulation::skewnessAdj(lower, upper, work, {1, 2, 3, 4}, 4, 1, 0.01, 0, 0, 1.0, 10),
               std::domain_error);
}

// i.i.d. normal values with mean 10 pass the randomness test at once, and at
// 10 % precision the interval is tight enough at the first evaluation.
TEST(Skart, FirstEvaluatesAtTheTwelveHundredEightiethCall) {
  Skart skart(0.99, 0.1);
  std::mt19937_64 random(7);
  std::normal_distribution<double> normal(10, 1);
  for (int i = 1; i < 1280; ++i) {
    ASSERT_FALSE(skart.add(normal(random))) << i;
    ASSERT_EQ(skart.stage(), 0u);
  }
  EXPECT_TRUE(skart.add(normal(random)));
  EXPECT_EQ(skart.stage(), 4u);
  EXPECT_EQ(skart.warmUp(), 0u);
  EXPECT_EQ(skart.batchSize(), 1u);
  EXPECT_EQ(skart.intervalBatches(), 1280u);
  EXPECT_TRUE(skart.add(1e9));
  // reset starts over: 1279 more calls without an answer.
  skart.reset();
  for (int i = 1; i < 1280; ++i) ASSERT_FALSE(skart.add(normal(random))) << i;
  EXPECT_TRUE(skart.add(normal(random)));
}

// One spike of 1000 in every 100 values is far right-skewed; mirrored, it is
// far left-skewed, which does not count.
TEST(Skart, LargeInitialSkewnessWaitsForBatchesOfSixteen) {
  struct Case {
    double spike;
    uint32_t batchSize;
    uint32_t needed;
  };
  for (const Case& c : {Case{1000, 16, 20480}, Case{-1000, 1, 1280}}) {
    Skart skart(0.99, 0.1);
    for (size_t i = 0; i < 1280; ++i) skart.add(i % 100 == 7 ? c.spike : 1.0 + (i % 3));
    EXPECT_EQ(skart.batchSize(), c.batchSize) << c.spike;
    EXPECT_GE(skart.stage(), 1u) << c.spike;
    if (c.batchSize == 16) {
      EXPECT_EQ(skart.needed(), c.needed);
    }
  }
}

// Counts hashing to 0 give nothing but zeros: no skewness (m = 16), a passing
// randomness test and a half width that is not a number.
TEST(Skart, ConstantObservationsAreDetectedAtTheFirstEvaluationOfBatchesOfSixteen) {
  Skart skart(0.99, 0.1);
  for (int i = 1; i < 20480; ++i) ASSERT_FALSE(skart.check({}, 0.5)) << i;
  EXPECT_TRUE(skart.check({}, 0.5));
  EXPECT_EQ(skart.batchSize(), 16u);
  EXPECT_EQ(skart.warmUp(), 0u);
}

// A rising line fails the randomness test at every spacing up to 10 (its
// batch means are not skewed): each failed pass grows the batch size by √2
// and shrinks the batch count to 90 %, both to the next integer.
TEST(Skart, FailedSpacingPassesGrowTheBatches) {
  Skart skart(0.99, 0.1);
  struct After {
    size_t calls;
    uint32_t batchSize;
    uint32_t batches;
  };
  // ⌈1.414·1⌉ = 2, ⌈0.9·1280⌉ = 1152; ⌈1.414·2⌉ = 3, ⌈0.9·1152⌉ = 1037;
  // ⌈1.414·3⌉ = 5, ⌈0.9·1037⌉ = 934.
  const std::vector<After> steps = {{1280, 2, 1152}, {2304, 3, 1037}, {3111, 5, 934}};
  size_t calls = 0;
  for (const After& step : steps) {
    while (calls < step.calls) ASSERT_FALSE(skart.add(double(calls++)));
    EXPECT_EQ(skart.batchSize(), step.batchSize) << step.calls;
    EXPECT_EQ(skart.batches(), step.batches) << step.calls;
    EXPECT_EQ(skart.needed(), step.batchSize * step.batches) << step.calls;
    EXPECT_EQ(skart.stage(), 1u);
  }
}

// Values alternating between 9 and 11 fail as they are; every second batch
// mean from position 1 on is constant and passes. So one batch is warm-up,
// the interval has 640 batches, and the half width, over spaced means that do
// not vary, is not a number and counts as precise.
TEST(Skart, PassingAfterSpacingDiscardsTheSpacedBatchesAsWarmUp) {
  Skart skart(0.99, 0.1);
  EXPECT_EQ(feedUntilTrue(skart, [](size_t i) { return i % 2 ? 11.0 : 9.0; }, 5000), 1280u);
  EXPECT_EQ(skart.warmUp(), 1u);
  EXPECT_EQ(skart.intervalBatches(), 640u);
}

// Once a spacing pass has failed (b = 1), the interval uses ⌈(1/0.9)·k'⌉
// batches: a line over the first 1280 values fails at m = 1; over 2304 values
// in batches of 2 the noise that follows the line dominates and the 1152
// batch means pass, so the interval gets 1280 batches and needs 2560 values.
TEST(Skart, IntervalBatchesMakeUpForFailedSpacings) {
  Skart skart(0.99, 1e-6);
  std::mt19937_64 random(11);
  std::normal_distribution<double> noise(1000, 100);
  for (size_t i = 0; i < 2304; ++i) ASSERT_FALSE(skart.add(i < 1280 ? 1000 + i * 1e-3 : noise(random)));
  EXPECT_EQ(skart.warmUp(), 0u);
  EXPECT_EQ(skart.batchSize(), 2u);
  EXPECT_EQ(skart.intervalBatches(), 1280u);
  EXPECT_EQ(skart.needed(), 2560u);
  EXPECT_EQ(skart.stage(), 2u);
}

// Sequences with known means: the detector ends, its interval covers the
// mean, and the estimate is within 4 standard deviations of the mean of
// kept observations (σ∞/√N, σ∞ the long-run standard deviation).
TEST(Skart, EstimatesKnownSteadyStateMeans) {
  struct Case {
    const char* name;
    double mean;
    double longRunSd;
    double error;
    std::function<double(std::mt19937_64&)> next;
  };
  const double phi = 0.9;
  double ar = 5 + 40;  // starts far off the mean, which the warm-up must absorb
  const std::vector<Case> cases = {
      {"normal", 10, 1, 0.001,
       [](std::mt19937_64& r) { return std::normal_distribution<double>(10, 1)(r); }},
      {"exponential", 2, 2, 0.005,
       [](std::mt19937_64& r) { return std::exponential_distribution<double>(0.5)(r); }},
      {"AR(1)", 5, 1 / (1 - phi), 0.01,
       [&ar, phi](std::mt19937_64& r) {
         ar = 5 + phi * (ar - 5) + std::normal_distribution<double>(0, 1)(r);
         return ar;
       }},
  };
  for (const Case& c : cases) {
    Skart skart(0.99, c.error);
    std::mt19937_64 random(2024);
    ASSERT_GT(feedUntilTrue(skart, [&](size_t) { return c.next(random); }, 50000000), 0u) << c.name;
    const double kept = double(skart.intervalBatches()) * skart.batchSize();
    EXPECT_LE(skart.halfWidth(), skart.target()) << c.name;
    EXPECT_NEAR(skart.target(), c.error * skart.mean(), 1e-12 * c.mean) << c.name;
    EXPECT_NEAR(skart.mean(), c.mean, skart.halfWidth()) << c.name;
    EXPECT_NEAR(skart.mean(), c.mean, 4 * c.longRunSd / std::sqrt(kept)) << c.name;
  }
}

// Below 1024 interval batches a precision failure only changes the batch
// count; at 1024 it grows the batch size by a factor in [1.02, 2].
TEST(Skart, PrecisionFailuresGrowBatchCountThenBatchSize) {
  Skart skart(0.99, 0.0005);
  std::mt19937_64 random(5);
  std::normal_distribution<double> normal(10, 1);
  uint32_t batches = 0;
  uint32_t size = 0;
  uint32_t needed = skart.needed();
  int grownAt1024 = 0;
  bool detected = false;
  for (size_t i = 0; i < 20000000 && !detected; ++i) {
    detected = skart.add(normal(random));
    if (skart.stage() != 3 || skart.needed() == needed) {
      needed = skart.needed();
      batches = skart.intervalBatches();
      size = skart.batchSize();
      continue;
    }
    // A failed precision evaluation.
    if (batches == 1024) {
      EXPECT_GE(double(skart.batchSize()), 1.02 * size) << i;
      EXPECT_LE(skart.batchSize(), 2 * size) << i;
      EXPECT_EQ(skart.intervalBatches(), 1024u);
      ++grownAt1024;
    } else if (batches != 0) {
      EXPECT_EQ(skart.batchSize(), size) << i;
    }
    needed = skart.needed();
    batches = skart.intervalBatches();
    size = skart.batchSize();
  }
  EXPECT_TRUE(detected);
  EXPECT_GE(grownAt1024, 2);
}

}  // namespace
