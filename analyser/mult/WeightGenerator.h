// The Poisson weights of uniformisation as the engine's gatherings read
// them; the transient analyses own the generator.
#pragma once

#include <cstdint>

namespace kelvor::mult {

class WeightGenerator {
 public:
  virtual ~WeightGenerator() = default;
  // The first step whose weight counts.
  virtual uint32_t left() const = 0;
  // The last one.
  virtual uint32_t right() const = 0;
  // Unchecked: the gatherings read it once per entry.
  virtual double operator[](uint32_t step) const = 0;
  // 1/q of the uniformisation rate q; the cumulative gathering weighs the
  // steps before the left point with it.
  double reciprocalRate() const { return reciprocalRate_; }
  void setReciprocalRate(double r) { reciprocalRate_ = r; }

 private:
  double reciprocalRate_ = 0;
};

}  // namespace kelvor::mult
