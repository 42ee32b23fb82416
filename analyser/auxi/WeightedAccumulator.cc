/*
 * Updates mean and second moment sample by sample, without storing samples, and can merge two such
 * summaries.
 */
#include "analyser/auxi/WeightedAccumulator.h"

#include "analyser/auxi/Accumulator.h"

namespace kelvor::stat {

WeightedAccumulator::WeightedAccumulator(const Accumulator& plain)
    : count_(plain.size()),
      sumWeight_(static_cast<double>(plain.size())),
      mean_(plain.mean()),
      moment2nd_(plain.moment2nd()) {}

void WeightedAccumulator::operator()(double x, double w) {
  // Would otherwise divide 0 by 0 and spoil the mean for good.
  if (w == 0 && sumWeight_ == 0) return;
  ++count_;
  const double d = x - mean_;
  const double r = w * d / (sumWeight_ + w);
  mean_ += r;
  // Uses the weight sum before this sample. Samples 2 (weight 1) and 4 (weight 3) give d = 2, r =
  // 1.5, mean 3.5 and moment 1 * 2 * 1.5 = 3.
  moment2nd_ += sumWeight_ * d * r;
  sumWeight_ += w;
}

WeightedAccumulator& WeightedAccumulator::operator+=(const WeightedAccumulator& other) {
  const double s = sumWeight_;
  const double so = other.sumWeight_;
  // Taken before mean_ is overwritten, since the moment below needs the old distance.
  const double delta = other.mean_ - mean_;
  count_ += other.count_;
  mean_ = (other.mean_ * so + mean_ * s) / (s + so);
  moment2nd_ = delta * delta * s * so / (s + so) + moment2nd_ + other.moment2nd_;
  sumWeight_ = s + so;
  return *this;
}

WeightedAccumulator WeightedAccumulator::operator+(const WeightedAccumulator& other) const {
  WeightedAccumulator sum(*this);
  sum += other;
  return sum;
}

void WeightedAccumulator::reset() { *this = WeightedAccumulator(); }

double WeightedAccumulator::sampleVariance() const {
  const double n = static_cast<double>(count_);
  // Corrects by the number of samples, not by their weight: the example above gives 2 * (3 / 4) /
  // 1 = 1.5.
  return n * (moment2nd_ / sumWeight_) / static_cast<double>(count_ - 1);
}

double WeightedAccumulator::populationVariance() const { return moment2nd_ / sumWeight_; }

}  // namespace kelvor::stat
