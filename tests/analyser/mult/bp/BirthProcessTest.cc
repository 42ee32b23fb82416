// Stage probabilities of the birth process against closed forms, Boost's
// Poisson distribution and the forward equations of the pure birth chain
// integrated in the test.
#include "analyser/mult/bp/BirthProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/math/distributions/poisson.hpp>
#include <cmath>
#include <cstdint>
#include <vector>

#include "analyser/mult/PoissonOption.h"

namespace {

using kelvor::test::WeightOptions;
using kelvor::mult::BirthProcess;

// P(stage n at t) for stage i left with rates[i], i = 0..n: the forward
// equations dP_i/dt = r_(i-1) P_(i-1) - r_i P_i by fourth-order Runge-Kutta.
double birthOracle(const std::vector<double>& rates, double t) {
  const size_t n = rates.size();
  std::vector<double> p(n, 0.0);
  p[0] = 1;
  const auto f = [&](const std::vector<double>& v) {
    std::vector<double> d(n);
    for (size_t i = 0; i < n; ++i) d[i] = (i > 0 ? rates[i - 1] * v[i - 1] : 0) - rates[i] * v[i];
    return d;
  };
  const int steps = 20000;
  const double h = t / steps;
  for (int s = 0; s < steps; ++s) {
    const auto add = [&](const std::vector<double>& d, double w) {
      std::vector<double> r(n);
      for (size_t i = 0; i < n; ++i) r[i] = p[i] + w * d[i];
      return r;
    };
    const auto k1 = f(p);
    const auto k2 = f(add(k1, h / 2));
    const auto k3 = f(add(k2, h / 2));
    const auto k4 = f(add(k3, h));
    for (size_t i = 0; i < n; ++i) p[i] += h / 6 * (k1[i] + 2 * k2[i] + 2 * k3[i] + k4[i]);
  }
  return p[n - 1];
}

// P(stage i at t) for every stage i, rates[i] leaving it: the forward
// equations integrated once for all of them.
std::vector<double> birthOracleAll(const std::vector<double>& rates, double t, int steps) {
  const size_t n = rates.size();
  std::vector<double> p(n, 0.0), k1(n), k2(n), k3(n), k4(n), tmp(n);
  p[0] = 1;
  const auto f = [&](const std::vector<double>& v, std::vector<double>& d) {
    for (size_t i = 0; i < n; ++i) d[i] = (i > 0 ? rates[i - 1] * v[i - 1] : 0) - rates[i] * v[i];
  };
  const double h = t / steps;
  for (int s = 0; s < steps; ++s) {
    f(p, k1);
    for (size_t i = 0; i < n; ++i) tmp[i] = p[i] + h / 2 * k1[i];
    f(tmp, k2);
    for (size_t i = 0; i < n; ++i) tmp[i] = p[i] + h / 2 * k2[i];
    f(tmp, k3);
    for (size_t i = 0; i < n; ++i) tmp[i] = p[i] + h * k3[i];
    f(tmp, k4);
    for (size_t i = 0; i < n; ++i) p[i] += h / 6 * (k1[i] + 2 * k2[i] + 2 * k3[i] + k4[i]);
  }
  return p;
}

// A long horizon in thinning mode: the steps read only the window of the
// stage distribution that holds mass, and every stage still meets the
// forward equations. Rates that wander below the uniformisation rate and
// now and then above it (a replay).
TEST(BirthProcess, ALongRunOfChangingRatesMeetsTheForwardEquations) {
  WeightOptions options;
  const double eps = 1e-9, t = 150;
  std::vector<double> rates;
  uint64_t x = 12345;
  for (int i = 0; i < 700; ++i) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    rates.push_back(2.0 + 1.5 * static_cast<double>(x >> 40) / static_cast<double>(1ull << 24) + (i == 300 ? 3 : 0));
  }
  const std::vector<double> want = birthOracleAll(rates, t, 60000);
  BirthProcess bp(t, eps);
  double total = 0;
  for (size_t i = 0; i < rates.size(); ++i) {
    const double got = bp.calculateNextProb(rates[i]);
    total += got;
    ASSERT_NEAR(got, want[i], 1e-8) << "stage " << i;
  }
  EXPECT_FALSE(bp.constantRate);
  EXPECT_GT(total, 1 - 1e-6);
  // Outside its window the list holds nothing.
  for (size_t k = 0; k < bp.probs.size(); ++k) {
    if (k < bp.probsLo || k >= bp.probsHi) {
      ASSERT_EQ(bp.probs[k], 0) << k;
    }
  }
}

TEST(BirthProcess, AConstantRateGivesThePoissonWeights) {
  WeightOptions options;
  const double eps = 1e-6;
  // Directly summed below 400, from the mode above.
  for (double rate : {3.0, 500.0}) {
    SCOPED_TRACE(rate);
    const double t = 2;
    const boost::math::poisson_distribution<double> d(rate * t);
    BirthProcess bp(t, eps);
    std::vector<double> v;
    for (int k = 0; k < 1500; ++k) v.push_back(bp.calculateNextProb(rate));
    EXPECT_EQ(bp.unifRate, rate);
    EXPECT_TRUE(bp.constantRate);
    uint32_t first = 0;
    while (v[first] == 0) ++first;
    uint32_t last = first;
    while (v[last + 1] != 0) ++last;
    for (uint32_t k = last + 1; k < v.size(); ++k) ASSERT_EQ(v[k], 0) << k;
    // The weights are taken with an eighth of the accuracy: each tail
    // holds at most a sixteenth of it.
    const double below = first == 0 ? 0 : boost::math::cdf(d, first - 1);
    const double above = boost::math::cdf(boost::math::complement(d, last));
    EXPECT_LE(below, eps / 16);
    EXPECT_LE(above, eps / 16);
    const bool naive = rate * t < 400;
    if (naive) {
      EXPECT_EQ(first, 0u);
      // The first step that leaves at most that much.
      EXPECT_GT(boost::math::cdf(boost::math::complement(d, last - 1)), eps / 16);
    } else {
      EXPECT_GT(first, 0u);
    }
    for (uint32_t k = first; k <= last; ++k) {
      const double want = naive ? boost::math::pdf(d, k) : boost::math::pdf(d, k) / (1 - below - above);
      ASSERT_NEAR(v[k], want, 1e-9 * want) << k;
    }
  }
}

TEST(BirthProcess, HorizonZero) {
  WeightOptions options;
  BirthProcess bp(0, 1e-6);
  EXPECT_EQ(bp.calculateNextProb(2.5), 1.0);
  EXPECT_EQ(bp.probs, std::vector<double>{1.0});
  EXPECT_EQ(bp.calculateNextProb(2.5), 0.0);
  EXPECT_EQ(bp.calculateNextProb(2.5), 0.0);
}

// Two stages with r1 != r2: P(stage 1 at t) = r1 / (r2 - r1) (e^(-r1 t) -
// e^(-r2 t)). Falling (replay at the first rate) and rising (the first rate
// change raises the uniformisation rate to the new one) alike.
TEST(BirthProcess, TwoStagesMatchTheClosedForm) {
  WeightOptions options;
  const double eps = 1e-8;
  struct Case {
    double r1, r2, t;
  };
  for (const Case& c : {Case{2, 1, 1.5}, Case{1, 2, 1.5}, Case{3, 0.7, 0.8}, Case{0.5, 5, 2}, Case{40, 300, 1.2}}) {
    SCOPED_TRACE(testing::Message() << c.r1 << " " << c.r2 << " " << c.t);
    BirthProcess bp(c.t, eps);
    EXPECT_NEAR(bp.calculateNextProb(c.r1), std::exp(-c.r1 * c.t), 10 * eps);
    const double want = c.r1 / (c.r2 - c.r1) * (std::exp(-c.r1 * c.t) - std::exp(-c.r2 * c.t));
    EXPECT_NEAR(bp.calculateNextProb(c.r2), want, 10 * eps);
    EXPECT_EQ(bp.unifRate, std::max(c.r1, c.r2));
    EXPECT_FALSE(bp.constantRate);
    EXPECT_EQ(bp.stage, 2u);
  }
}

TEST(BirthProcess, RisingRatesRaiseTheUniformisationRateAndReplay) {
  WeightOptions options;
  const double eps = 1e-8, r = 1.5, t = 1.2;
  BirthProcess bp(t, eps);
  bp.calculateNextProb(r);
  bp.calculateNextProb(r);
  EXPECT_TRUE(bp.constantRate);
  // Stages r, r, 2r: the first change, with the rate raised to 2r still in
  // constant-rate mode.
  const double third = std::exp(-r * t) * (r * t - 1) + std::exp(-2 * r * t);
  EXPECT_NEAR(bp.calculateNextProb(2 * r), third, 10 * eps);
  EXPECT_EQ(bp.unifRate, 2 * r);
  EXPECT_FALSE(bp.constantRate);
  // Above the rate after the change: 1.25 times 1.02 the rate, in that order.
  EXPECT_NEAR(bp.calculateNextProb(3 * r), birthOracle({r, r, 2 * r, 3 * r}, t), 10 * eps);
  EXPECT_EQ(bp.unifRate, 1.25 * (3 * r) * 1.02);
  EXPECT_EQ(bp.stage, 4u);
  // Below it: one thinning step each.
  std::vector<double> rates = {r, r, 2 * r, 3 * r};
  for (double next : {2.0, 4.0, 0.3, 6.5, 6.5, 1.0}) {
    rates.push_back(next);
    EXPECT_NEAR(bp.calculateNextProb(next), birthOracle(rates, t), 10 * eps) << rates.size();
  }
  EXPECT_EQ(bp.unifRate, 1.25 * 6.5 * 1.02);
}

// Rate 0 keeps everything that reached the stage: the rest of the mass,
// and nothing moves on.
TEST(BirthProcess, ARateOfZeroInThinningModeKeepsTheRemainingMass) {
  WeightOptions options;
  const double eps = 1e-8, r = 2, t = 1.1;
  BirthProcess bp(t, eps);
  const double p0 = bp.calculateNextProb(r);
  const double p1 = bp.calculateNextProb(r / 2);
  EXPECT_NEAR(bp.calculateNextProb(0), 1 - p0 - p1, 10 * eps);
  EXPECT_TRUE(std::all_of(bp.probs.begin(), bp.probs.end(), [](double v) { return v == 0; }));
  EXPECT_EQ(bp.calculateNextProb(r / 2), 0.0);
}

}  // namespace
