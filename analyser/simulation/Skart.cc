/*
 * Decides when a growing series of observations has settled, as a state machine that add advances
 * once n_ observations are there. Stage 0 picks the first batch size from the skewness, and stage
 * 1 changes spacing and batch size until the batch means look independent. Stage 2 waits for more
 * data after the warm-up is cut, stage 3 enlarges the sample until the half width meets the
 * target, and stage 4 answers true until reset. A stage that returns false has set n_ to the count
 * it needs next.
 */
#include "analyser/simulation/Skart.h"

#include <algorithm>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <limits>

namespace kelvor::simulation {

namespace {

constexpr uint32_t initialBatches = 1280;
// The skewness of the first observations is taken from this one on.
constexpr size_t skewnessStart = 256;
constexpr uint32_t maxIntervalBatches = 1024;

// Counts beyond 32 bits would need more observations than memory holds;
// saturating keeps the detector from wrapping round to a small count.
uint32_t product(uint64_t a, uint64_t b) {
  return static_cast<uint32_t>(std::min<uint64_t>(a * b, std::numeric_limits<uint32_t>::max()));
}

uint32_t ceilToCount(double x) {
  return static_cast<uint32_t>(std::min(std::ceil(x), double(std::numeric_limits<uint32_t>::max())));
}

double meanOf(const std::vector<double>& values, size_t first) {
  double sum = 0;
  for (size_t i = first; i < values.size(); ++i) sum += values[i];
  return sum / double(values.size() - first);
}

// Every (d + 1)-th entry of in[0, k), starting at d.
void space(std::vector<double>& out, const std::vector<double>& in, uint32_t k, uint32_t d) {
  out.clear();
  for (uint64_t pos = d; pos < k; pos += uint64_t{d} + 1) out.push_back(in[pos]);
}

}  // namespace

// The constant is added in 32 bits and wraps before widening. Since h is shifted between counts,
// their order matters.
uint64_t skartHash(const std::vector<unsigned>& counts) {
  uint64_t h = 0;
  for (unsigned v : counts) h ^= uint64_t{static_cast<uint32_t>(v + 0x9e3779b9u)} + (h << 6) + (h >> 2);
  return h;
}

// The statistic c is near 0 for independent values, positive when neighbours resemble each other
// and negative when they alternate. For 1, 2, 3, 4 the squares sum to 5 and the squared
// differences to 3, so c is 1 - 3/10 = 0.7, just inside the bound of 1.96 · 0.365 = 0.716 at alpha
// 0.05.
bool vonNeumannTest(const std::vector<double>& values, double alpha) {
  const double q = double(values.size());
  const double mean = meanOf(values, 0);
  double squares = 0;
  for (double x : values) squares += (x - mean) * (x - mean);
  double differences = 0;
  for (size_t i = 0; i + 1 < values.size(); ++i) differences += (values[i] - values[i + 1]) * (values[i] - values[i + 1]);
  const double c = 1 - differences / (2 * squares);
  const boost::math::normal_distribution<double> standard(0.0, 1.0);
  const double z = boost::math::quantile(standard, 1 - alpha / 2);
  // A statistic that is not a number (no spread at all) passes.
  return !(std::fabs(c) > z * std::sqrt((q - 2) / (q * q - 1)));
}

double skewnessFunc(const std::vector<double>& values, size_t first) {
  if (first >= values.size()) return std::numeric_limits<double>::quiet_NaN();
  const double q = double(values.size() - first);
  const double mean = meanOf(values, first);
  double a = 0;
  double b = 0;
  for (size_t i = first; i < values.size(); ++i) {
    const double dev = values[i] - mean;
    a += dev * dev;
    b += dev * dev * dev;
  }
  // The power 2.5 of q contains the standard deviation taken as sqrt(a / q), whereas skewnessAdj
  // divides by l - 1. Without spread this is 0/0, which add treats as skewed.
  return std::pow(q, 2.5) * b / ((q - 1) * (q - 2) * std::pow(a, 1.5));
}

// The input must hold at least k · m entries, as nothing checks it here; the stages ensure it by
// waiting for n_ observations.
void mkNonspacedbatch(std::vector<double>& out, const std::vector<double>& in, uint32_t k, uint32_t m) {
  out.assign(k, 0.0);
  if (m == 0) return;
  for (uint32_t i = 0; i < k; ++i) {
    double sum = 0;
    const size_t begin = size_t{i} * m;
    for (size_t j = begin; j < begin + m; ++j) sum += in[j];
    out[i] = sum / m;
  }
}

double skewnessAdj(double& lower, double& upper, std::vector<double>& work, const std::vector<double>& batchMeans,
                   uint32_t k, uint32_t m, double alpha, double, double, double standardError, uint32_t w) {
  // Batches needed to cover the warm-up, rounded up: w = 5 and m = 2 give 3, so space keeps
  // batches 3, 7, 11 and so on.
  const uint32_t d = (w + m - 1) / m;
  space(work, batchMeans, k, d);
  const double l = double(work.size());
  // No batch mean left: Boost refuses the distribution without degrees of
  // freedom with its domain error.
  const boost::math::students_t_distribution<double> student(l);
  const double mean = work.empty() ? 0.0 : meanOf(work, 0);
  double squares = 0;
  double cubes = 0;
  for (double y : work) {
    squares += (y - mean) * (y - mean);
    cubes += (y - mean) * (y - mean) * (y - mean);
  }
  const double s = std::sqrt(squares / (l - 1));
  const double skew = l / ((l - 1) * (l - 2)) * cubes / (s * s * s);
  const double beta = skew / (6 * std::sqrt(l));
  const double t = boost::math::quantile(student, alpha);
  // G tends to ζ as β goes to 0; at exactly 0 the formula would give 0/0 and
  // an interval that is not a number counts as precise.
  auto g = [beta](double zeta) {
    if (beta == 0) return zeta;
    // cbrt also takes the negative arguments a strong skew can produce, where pow with a
    // fractional exponent would give no number.
    return (std::cbrt(1 + 6 * beta * (zeta - beta)) - 1) / (2 * beta);
  };
  lower = g(t);
  upper = g(-t);
  return standardError * std::max(std::fabs(lower), std::fabs(upper));
}

Skart::Skart(double confidence, double error) : confidence_(confidence), error_(error) { reset(); }

// The constructor relies on this too. Only confidence_ and error_ survive, and the levels are set
// from them again.
void Skart::reset() {
  stage_ = 0;
  alpha_ = 1 - confidence_;
  epsilon_ = error_;
  k_ = initialBatches;
  kInterval_ = 0;
  m_ = 0;
  alphaRan_ = alpha_;
  d_ = 0;
  w_ = 0;
  precisionWarmUp_ = 0;
  failedSpacings_ = 0;
  n_ = initialBatches;
  halfWidth_ = 0;
  target_ = 0;
  lowerFactor_ = 0;
  upperFactor_ = 0;
  mean_ = 0;
  observations_.clear();
  batchMeans_.clear();
  spaced_.clear();
}

bool Skart::check(const std::vector<unsigned>& counts, double dt) { return add(double(skartHash(counts)) * dt); }

bool Skart::add(double observation) {
  observations_.push_back(observation);
  if (observations_.size() < n_) return false;
  switch (stage_) {
    case 0: {
      stage_ = 1;
      batchMeans_.resize(k_);
      // Not a number (no spread) counts as skewed.
      if (!(skewnessFunc(observations_, skewnessStart) <= 4)) {
        m_ = 16;
        // The first 1280 observations stay and count towards the 16 · 1280 = 20480 now needed.
        n_ = product(16, k_);
        return false;
      }
      m_ = 1;
      return randomnessStage();
    }
    case 1: return randomnessStage();
    case 2: stage_ = 3; return precisionStage();
    case 3: return precisionStage();
    default: return true;
  }
}

bool Skart::randomnessStage() {
  mkNonspacedbatch(batchMeans_, observations_, k_, m_);
  const double skew = skewnessFunc(batchMeans_, static_cast<size_t>(0.2 * k_));
  const uint32_t maxSpacing = std::fabs(skew) > 0.5 ? 3 : 10;
  if (vonNeumannTest(batchMeans_, alphaRan_)) {
    kInterval_ = k_;
  } else {
    for (;;) {
      ++d_;
      space(spaced_, batchMeans_, k_, d_);
      kInterval_ = static_cast<uint32_t>(spaced_.size());
      const bool passed = vonNeumannTest(spaced_, alphaRan_);
      if (passed) break;
      if (d_ >= maxSpacing) {
        // Still dependent at the widest spacing: batches grow by about the square root of 2 and
        // their number falls by a tenth. From m_ = 1 and k_ = 1280 this gives 2 and 1152, so the
        // next try needs 2304 observations, the old ones included.
        m_ = ceilToCount(1.414213562373 * m_);
        k_ = ceilToCount(0.9 * k_);
        n_ = product(m_, k_);
        d_ = 0;
        ++failedSpacings_;
        return false;
      }
    }
  }
  // Warm-up found: the batches skipped by the spacing.
  stage_ = 2;
  w_ = product(m_, d_);
  precisionWarmUp_ = w_;
  observations_.erase(observations_.begin(), observations_.begin() + std::min<size_t>(w_, observations_.size()));

  n_ = product(kInterval_, m_);
  // Each failed round cut k_ by a tenth, and this factor makes up for it. After one failure with
  // m_ = 2 and kInterval_ = 384 it gives 427 batches; n_ / batches is 1, so m_ stays 2 and n_
  // rises from 768 to 854.
  const uint32_t batches = ceilToCount(std::pow(1.1111111111111112, failedSpacings_) * kInterval_);
  m_ = std::max(m_, batches == 0 ? m_ : n_ / batches);
  kInterval_ = batches;
  batchMeans_.resize(kInterval_);
  if (uint64_t{kInterval_} * m_ > n_) n_ = product(kInterval_, m_);
  if (observations_.size() < n_) return false;
  stage_ = 3;
  return precisionStage();
}

bool Skart::precisionStage() {
  mkNonspacedbatch(batchMeans_, observations_, kInterval_, m_);
  const double k = kInterval_;
  const double mean = meanOf(batchMeans_, 0);
  double squares = 0;
  for (double y : batchMeans_) squares += (y - mean) * (y - mean);
  const double variance = squares / (k - 1);
  double lagged = 0;
  for (size_t i = 0; i + 1 < batchMeans_.size(); ++i) lagged += (batchMeans_[i] - mean) * (batchMeans_[i + 1] - mean);
  const double phi = lagged / ((k - 1) * variance);
  mean_ = mean;
  target_ = epsilon_ * mean;
  const double standardError = std::sqrt((1 + phi) / (1 - phi) * variance / k);
  halfWidth_ = skewnessAdj(lowerFactor_, upperFactor_, spaced_, batchMeans_, kInterval_, m_, alpha_, 0, 0,
                           standardError, precisionWarmUp_);
  // A half width that is not a number fails this comparison and ends the search like one within
  // the target.
  if (halfWidth_ > target_) {
    // The width shrinks with the square root of the sample, so twice the target asks for four
    // times the batches: 200 become 800. Once there are 1024, the batch size grows instead, by a
    // factor between 1.02 and 2.
    const double ratio = (halfWidth_ / target_) * (halfWidth_ / target_);
    if (kInterval_ == maxIntervalBatches) m_ = ceilToCount(m_ * std::min(2.0, std::max(1.02, ratio)));
    kInterval_ = static_cast<uint32_t>(std::min<double>(maxIntervalBatches, std::ceil(ratio * kInterval_)));
    batchMeans_.resize(kInterval_);
    n_ = product(kInterval_, m_);
    return false;
  }
  stage_ = 4;
  return true;
}

}  // namespace kelvor::simulation
