// Running weighted mean and second moment of samples.
#pragma once

#include <cstdint>

namespace kelvor::stat {

class Accumulator;

class WeightedAccumulator {
 public:
  WeightedAccumulator() = default;
  // Every sample of the plain accumulator counts with weight 1.
  explicit WeightedAccumulator(const Accumulator& plain);

  // A weight-0 sample before any weighted one is ignored entirely.
  void operator()(double x, double w);
  // Two empty operands give a mean that is not a number (0/0).
  WeightedAccumulator& operator+=(const WeightedAccumulator& other);
  WeightedAccumulator operator+(const WeightedAccumulator& other) const;

  void reset();
  uint64_t size() const { return count_; }
  double sumWeight() const { return sumWeight_; }
  double mean() const { return mean_; }
  double moment2nd() const { return moment2nd_; }
  double sampleVariance() const;
  double populationVariance() const;

 private:
  uint64_t count_ = 0;
  double sumWeight_ = 0;
  double mean_ = 0;
  double moment2nd_ = 0;
};

}  // namespace kelvor::stat
