// Decides before every iteration whether a run goes on; draws the progress
// line and reports the iteration times when the run ends.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "analyser/mult/SteadyStateDetection.h"
#include "common/auxi/ProgressTimer.h"
#include "common/auxi/Timer.h"

namespace kelvor::ctmc {

class TerminationCheckBase {
 public:
  // bound 0: the option max-iterations.
  TerminationCheckBase(uint64_t bound, bool quiet);
  ~TerminationCheckBase();
  TerminationCheckBase(const TerminationCheckBase&) = delete;
  TerminationCheckBase& operator=(const TerminationCheckBase&) = delete;

  // Raises on Ctrl-C and the run-time limit; then whether the bound is reached.
  bool finished() const;
  // The line of this iteration, written only when its text has changed.
  void progress(std::ostream& os);
  // After the set-up: set-up time is not iteration time.
  void reset();

  uint64_t bound;
  uint64_t iterations = 0;
  double lastIterationTime = 0;
  double estimatedTime = 0;
  double elapsed = 0;
  vesk::aux::Timer totalTimer;
  vesk::aux::Timer iterationTimer;
  bool quiet;

 private:
  vesk::aux::ProgressLine line_;
};

template <class Detection>
class TerminationCheck : public TerminationCheckBase {
 public:
  using DetectionType = Detection;
  static constexpr bool detects = Detection::detects;
  using TerminationCheckBase::TerminationCheckBase;
};

}  // namespace kelvor::ctmc
