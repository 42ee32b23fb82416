// The probability of every visited state over time, as a gnuplot matrix:
// one row per snapshot, one column per state index.
#pragma once

#include <cstdint>
#include <string>

#include "analyser/simulation/Observer.h"

namespace kelvor::simulation::analysis {

class StateDistributionObserver : public Observer {
 public:
  explicit StateDistributionObserver(const std::string& name);
  // Writes the data file and the script; the store may have grown since
  // the first rows, which get zeros up to the final state count.
  ~StateDistributionObserver() override;
  void operator()(double time, const Store& states) override;

 private:
  std::string base_;
  ScratchFile rows_;
  uint64_t slots_ = 0;
  double lastTime_ = 0;
};

}  // namespace kelvor::simulation::analysis
