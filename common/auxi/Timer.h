// Stopwatch on the monotonic clock and the one time format that every
// timing line of the system uses.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace vesk::aux {

class Timer {
 public:
  Timer();
  ~Timer();

  void reset();
  double elapsedSeconds() const;
  void output(std::ostream& os) const;

 private:
  int64_t elapsedNanoseconds() const;

  int64_t start_;
};

std::ostream& operator<<(std::ostream& os, const Timer& timer);

// Writes minutes, "m", seconds (width 2, blank-filled), ".", milliseconds
// (width 3, zero-filled) and "sec"; leaves the stream's fill at '0'.
void outputTime(std::ostream& os, int64_t elapsedNanoseconds);

}  // namespace vesk::aux
