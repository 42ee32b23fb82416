// Step lengths that split the interval [0, T] into output points, from a
// pattern of ","-separated items "count" or "count:bound", e.g. 10,5:2.5.
#pragma once

#include <string>
#include <vector>

namespace kelvor::aux {

class IntervalSplitter {
 public:
  // Prints the pattern on standard output. A malformed item (more than one
  // bound, no count, a negative count, a bound not beyond the previous one)
  // ends the run with "interval splitting not possible"; a count or bound
  // that is no number raises vesk::exc::Exc.
  IntervalSplitter(double T, std::string pattern);

  // The steps sum to T unless an item has the count 0.
  const std::vector<double>& getPoints() const { return points_; }
  std::vector<double>::const_iterator begin() const { return points_.begin(); }
  std::vector<double>::const_iterator end() const { return points_.end(); }
  size_t size() const { return points_.size(); }

 private:
  void calculatePoints(double T, std::string pattern);

  std::vector<double> points_;
};

}  // namespace kelvor::aux
