/*
 * Checks normal and Wilson intervals, the sample sizes needed for a wanted precision, and the
 * variance computed from a sum and a sum of squares. Bounds are compared within 1e-12, sample
 * sizes exactly.
 */
#include "analyser/auxi/ConfidenceIntervals.h"

#include <gtest/gtest.h>

#include "common/exc/Exc.h"

namespace kst = kelvor::stat;

namespace {

// Two-sided 95% quantile of the standard normal distribution.
constexpr double z95 = 1.959963984540054;

TEST(ConfidenceIntervals, Intervals) {
  const auto wald = kst::waldInterval(0.5, 100, 0.95);
  EXPECT_NEAR(wald.first, 0.5 - z95 * 0.05, 1e-12);
  EXPECT_NEAR(wald.second, 0.5 + z95 * 0.05, 1e-12);

  // Variance 0 gives half width 0, so both bounds equal the mean exactly.
  const auto point = kst::confidenceInterval(3.5, 0, 10, 0.99);
  EXPECT_EQ(point.first, 3.5);
  EXPECT_EQ(point.second, 3.5);

  const auto normal = kst::confidenceInterval(2, 4, 16, 0.95);  // 2 -+ z * sqrt(4 / 16)
  EXPECT_NEAR(normal.first, 2 - z95 * 0.5, 1e-12);
  EXPECT_NEAR(normal.second, 2 + z95 * 0.5, 1e-12);

  // reference values of the Wilson score interval
  const auto half = kst::wilsonInterval(0.5, 100, 0.95);
  EXPECT_NEAR(half.first, 0.4038315303659957, 1e-12);
  EXPECT_NEAR(half.second, 0.5961684696340043, 1e-12);
  const auto none = kst::wilsonInterval(0, 10, 0.95);
  EXPECT_NEAR(none.first, 0, 1e-12);
  EXPECT_NEAR(none.second, 0.27753279986288915, 1e-12);
}

TEST(ConfidenceIntervals, SampleSizes) {
  // 3.8415 * 0.25 / (0.5 * 0.1)^2 = 384.15, rounded up: the error 0.1 is relative to p.
  EXPECT_EQ(kst::confidenceSamples(0.5, 0.95, 0.1), 385);
  EXPECT_EQ(kst::confidenceSamples(0.01, 0.99, 0.1), 65686);
  EXPECT_EQ(kst::wilsonSamples(0.5, 0.1, 0.95), 128);
  // p^2 (1 - p^2) under the root, not p^2 (1 - p)^2 (which gives 245)
  EXPECT_EQ(kst::wilsonSamples(0.2, 0.05, 0.95), 272);
}

TEST(ConfidenceIntervals, UnboundedSampleSizeRaises) {
  // With p = 0 the allowed error p * 0.1 vanishes too, so no finite count would do.
  EXPECT_THROW(kst::confidenceSamples(0, 0.95, 0.1), vesk::exc::Exc);
  EXPECT_THROW(kst::confidenceSamples(0.5, 0.95, 0), vesk::exc::Exc);
  EXPECT_THROW(kst::wilsonSamples(0.5, 0, 0.95), vesk::exc::Exc);
}

TEST(ConfidenceIntervals, VarianceFromSums) {
  // (30 - 10^2 / 4) / 3 = 5 / 3.
  EXPECT_DOUBLE_EQ(kst::variance(10, 30, 4), 5.0 / 3);  // samples 1, 2, 3, 4
  EXPECT_EQ(kst::variance(6, 18, 2), 0);                // samples 3, 3
}

}  // namespace
