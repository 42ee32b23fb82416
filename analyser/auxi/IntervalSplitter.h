// Step lengths that split the interval [0, T] into output points, from a
// pattern of ","-separated items "count" or "count:bound", e.g. 10,5:2.5.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvor::aux {

class IntervalSplitter {
 public:
  // count steps of one width, one stretch per item of the pattern.
  struct Stretch {
    uint32_t count;
    double width;
  };

  // The steps one after another, from their stretches: the width of every
  // step without a vector of them.
  class Steps {
   public:
    explicit Steps(std::vector<Stretch> stretches);
    uint64_t size() const { return total_; }
    // The width of the next step; at most size() times.
    double next();

   private:
    std::vector<Stretch> stretches_;
    uint64_t total_ = 0;
    size_t stretch_ = 0;
    uint32_t taken_ = 0;
  };

  // Prints the pattern on standard output. A malformed item (more than one
  // bound, no count, a negative count, a bound not beyond the previous one)
  // ends the run with "interval splitting not possible"; a count or bound
  // that is no number, or a count beyond the int range, raises
  // vesk::exc::Exc naming split-interval. bytesPerStep is what the caller
  // keeps for every step besides its width: the steps are counted and the
  // memory of all of them checked before any is taken.
  IntervalSplitter(double T, std::string pattern, double bytesPerStep = 0);

  // The pattern's stretches, printed and refused as by the constructor,
  // without taking memory for each step; stretches of no step are left out.
  static std::vector<Stretch> stretches(double T, const std::string& pattern);

  // The steps sum to T unless an item has the count 0.
  const std::vector<double>& getPoints() const { return points_; }
  std::vector<double>::const_iterator begin() const { return points_.begin(); }
  std::vector<double>::const_iterator end() const { return points_.end(); }
  size_t size() const { return points_.size(); }

  // Raises vesk::exc::NoFreeExc when bytesPerStep for every step exceeds the
  // machine's memory.
  void checkStepCost(double bytesPerStep) const;

 private:
  std::string pattern_;
  std::vector<double> points_;
};

}  // namespace kelvor::aux
