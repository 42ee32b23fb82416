/*
 * Checks that the mean and the sum of squared deviations agree whether samples are fed one by one,
 * merged from parts, or converted to and from the weighted accumulator. The results for the
 * samples 1 to 4 sit in one helper, so the feeding and merging routes are held to the same
 * numbers.
 */
#include "analyser/auxi/Accumulator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analyser/auxi/WeightedAccumulator.h"

namespace {

using kelvor::stat::Accumulator;
using kelvor::stat::WeightedAccumulator;

void expectOneToFour(const Accumulator& a) {
  // Squared deviations from 2.5 are 2.25 + 0.25 + 0.25 + 2.25 = 5; dividing by 3 or by 4 gives the
  // two variances.
  EXPECT_EQ(a.size(), 4u);
  EXPECT_DOUBLE_EQ(a.mean(), 2.5);
  EXPECT_DOUBLE_EQ(a.moment2nd(), 5);
  EXPECT_DOUBLE_EQ(a.sampleVariance(), 5.0 / 3);
  EXPECT_DOUBLE_EQ(a.populationVariance(), 1.25);
}

TEST(Accumulator, WelfordAndMergeAgree) {
  Accumulator all, low, high;
  for (double x : {1, 2, 3, 4}) all(x);
  expectOneToFour(all);

  low(1);
  low(2);
  high(3);
  high(4);
  expectOneToFour(low + high);
  expectOneToFour(high + low);
  EXPECT_EQ(low.size(), 2u);  // operator+ leaves its operands alone

  // uneven split, and merging into an empty one
  Accumulator one, three, empty;
  one(4);
  for (double x : {1, 2, 3}) three(x);
  one += three;
  expectOneToFour(one);
  empty += all;
  expectOneToFour(empty);
  Accumulator copy = all;
  copy += Accumulator();
  expectOneToFour(copy);
}

TEST(Accumulator, EmptyAndSingleSample) {
  Accumulator a;
  a += Accumulator();
  EXPECT_EQ(a.size(), 0u);
  EXPECT_EQ(a.mean(), 0);
  EXPECT_EQ(a.moment2nd(), 0);

  a(7);
  EXPECT_EQ(a.mean(), 7);
  EXPECT_EQ(a.populationVariance(), 0);
  // The divisor n - 1 is 0 for a single sample.
  EXPECT_TRUE(std::isnan(a.sampleVariance()));

  a.reset();
  EXPECT_EQ(a.size(), 0u);
  EXPECT_EQ(a.mean(), 0);
  EXPECT_EQ(a.moment2nd(), 0);
}

TEST(Accumulator, ConversionToAndFromWeighted) {
  Accumulator a;
  for (double x : {1, 2, 3, 4}) a(x);
  const WeightedAccumulator w(a);
  EXPECT_EQ(w.size(), 4u);
  EXPECT_EQ(w.sumWeight(), 4);
  EXPECT_DOUBLE_EQ(w.mean(), 2.5);
  EXPECT_DOUBLE_EQ(w.moment2nd(), 5);

  WeightedAccumulator heavy;
  heavy(1, 1);
  heavy(3, 3);
  const Accumulator back(heavy);
  // Size counts samples, not weight: the weight sum 4 is lost, the weighted mean (1 + 9) / 4 is
  // kept.
  EXPECT_EQ(back.size(), 2u);
  EXPECT_DOUBLE_EQ(back.mean(), 2.5);
  EXPECT_DOUBLE_EQ(back.moment2nd(), 3);
}

}  // namespace
