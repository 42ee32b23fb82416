/*
 * Keeps the count, the mean and the sum of squared deviations from the mean, updated per sample or
 * by merging, and derives the variances from them without storing samples.
 */
#include "analyser/auxi/Accumulator.h"

#include "analyser/auxi/WeightedAccumulator.h"

namespace kelvor::stat {

Accumulator::Accumulator(const WeightedAccumulator& weighted)
    : count_(weighted.size()), mean_(weighted.mean()), moment2nd_(weighted.moment2nd()) {}

void Accumulator::operator()(double x) {
  // k is the count before this sample. After the sample 2, adding 4 gives k = 1, d = 2 and b = 1,
  // so the mean becomes 3 and the moment 1 * 2 * 1 = 2.
  const double k = static_cast<double>(count_);
  ++count_;
  const double d = x - mean_;
  const double b = d / (k + 1);
  mean_ += b;
  moment2nd_ += k * d * b;
}

Accumulator& Accumulator::operator+=(const Accumulator& other) {
  // Merging two empty accumulators would divide by n = 0 and turn the mean into NaN.
  if (count_ == 0 && other.count_ == 0) return *this;
  const double a = static_cast<double>(count_);
  const double b = static_cast<double>(other.count_);
  const double n = a + b;
  const double delta = other.mean_ - mean_;
  const double mean = (other.mean_ * b + mean_ * a) / n;
  moment2nd_ = delta * delta * a * b / n + moment2nd_ + other.moment2nd_;
  mean_ = mean;
  count_ += other.count_;
  return *this;
}

Accumulator Accumulator::operator+(const Accumulator& other) const {
  Accumulator sum(*this);
  sum += other;
  return sum;
}

void Accumulator::reset() { *this = Accumulator(); }

double Accumulator::sampleVariance() const { return moment2nd_ / static_cast<double>(count_ - 1); }

double Accumulator::populationVariance() const { return moment2nd_ / static_cast<double>(count_); }

}  // namespace kelvor::stat
