/*
 * Checks the weighted running statistics, where size counts samples but the mean and the
 * population variance divide by the sum of the weights. Unit weights must reproduce the plain
 * results, and merging must equal feeding one accumulator.
 */
#include "analyser/auxi/WeightedAccumulator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using kelvor::stat::WeightedAccumulator;

TEST(WeightedAccumulator, UnitWeightsAgreeWithPlainStatistics) {
  WeightedAccumulator all, low, high;
  for (double x : {1, 2, 3, 4}) all(x, 1);
  low(1, 1);
  low(2, 1);
  high(3, 1);
  high(4, 1);
  for (const auto& w : {all, low + high}) {
    EXPECT_EQ(w.size(), 4u);
    EXPECT_EQ(w.sumWeight(), 4);
    EXPECT_DOUBLE_EQ(w.mean(), 2.5);
    EXPECT_DOUBLE_EQ(w.moment2nd(), 5);
    EXPECT_DOUBLE_EQ(w.sampleVariance(), 5.0 / 3);
    EXPECT_DOUBLE_EQ(w.populationVariance(), 1.25);
  }
}

TEST(WeightedAccumulator, WeightsAndMerging) {
  // samples 1 (weight 1) and 3 (weight 3): mean 2.5, squared deviations 1 * 1.5^2 + 3 * 0.5^2
  WeightedAccumulator w;
  w(1, 1);
  w(3, 3);
  EXPECT_DOUBLE_EQ(w.mean(), 2.5);
  EXPECT_DOUBLE_EQ(w.moment2nd(), 3);
  EXPECT_DOUBLE_EQ(w.populationVariance(), 0.75);
  // The population variance 3 / 4 times n / (n - 1) = 2 / 1, where n is the number of samples and
  // not the weight 4.
  EXPECT_DOUBLE_EQ(w.sampleVariance(), 2 * 0.75);

  WeightedAccumulator a, b;
  a(1, 1);
  b(3, 3);
  a += b;
  EXPECT_EQ(a.size(), 2u);
  EXPECT_EQ(a.sumWeight(), 4);
  EXPECT_DOUBLE_EQ(a.mean(), 2.5);
  EXPECT_DOUBLE_EQ(a.moment2nd(), 3);
}

TEST(WeightedAccumulator, ZeroWeights) {
  WeightedAccumulator w;
  w(100, 0);  // ignored entirely before any weight
  EXPECT_EQ(w.size(), 0u);
  w(2, 1);
  w(100, 0);  // counts, but moves nothing
  EXPECT_EQ(w.size(), 2u);
  EXPECT_EQ(w.sumWeight(), 1);
  EXPECT_EQ(w.mean(), 2);
  EXPECT_EQ(w.moment2nd(), 0);

  WeightedAccumulator empty;
  empty += WeightedAccumulator();
  // With a weight sum of 0 the merged mean is undefined; the plain Accumulator gives 0 in this
  // case.
  EXPECT_TRUE(std::isnan(empty.mean()));

  w.reset();
  EXPECT_EQ(w.size(), 0u);
  EXPECT_EQ(w.sumWeight(), 0);
  // After reset the mean is 0, not the NaN of an empty merge.
  EXPECT_EQ(w.mean(), 0);
  EXPECT_EQ(w.moment2nd(), 0);
}

}  // namespace
