// Running mean and second moment of samples (Welford); accumulators of
// different workers are merged after the workers have joined.
#pragma once

#include <cstdint>

namespace kelvor::stat {

class WeightedAccumulator;

class Accumulator {
 public:
  Accumulator() = default;
  // Count, mean and moment are taken; the weights are dropped.
  explicit Accumulator(const WeightedAccumulator& weighted);

  void operator()(double x);
  Accumulator& operator+=(const Accumulator& other);
  Accumulator operator+(const Accumulator& other) const;

  void reset();
  uint64_t size() const { return count_; }
  double mean() const { return mean_; }
  double moment2nd() const { return moment2nd_; }
  // With one sample this is 0/0, not a number.
  double sampleVariance() const;
  double populationVariance() const;

 private:
  uint64_t count_ = 0;
  double mean_ = 0;
  double moment2nd_ = 0;
};

}  // namespace kelvor::stat
