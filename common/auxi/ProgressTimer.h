// Percentage display of a long loop, rewritten in place: each line starts
// with a carriage return and ends in a NUL character; only the last step
// ends the line.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "common/auxi/Timer.h"

namespace vesk::aux {

class ProgressTimer {
 public:
  // A total of 0 counts as 1.
  ProgressTimer(std::ostream& os, uint64_t total);
  ~ProgressTimer();

  ProgressTimer(const ProgressTimer&) = delete;
  ProgressTimer& operator=(const ProgressTimer&) = delete;

  // Counts one step; prints every whole percent reached since the last print.
  ProgressTimer& operator++();

 private:
  Timer timer_;
  std::ostream& os_;
  uint64_t total_;
  uint64_t count_ = 0;
  uint64_t nextPercent_ = 0;
  uint64_t nextDue_ = 0;
};

}  // namespace vesk::aux
