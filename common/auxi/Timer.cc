/*
 * Measures elapsed time as the difference of two monotonic clock readings, so changes to the wall
 * clock do not affect it, and prints it through outputTime.
 */
#include "common/auxi/Timer.h"

#include <iomanip>
#include <ostream>

#include "common/exc/MonotonicClock.h"

namespace vesk::aux {

namespace {

int64_t now() { return vesk::exc::monotonicNanos(); }

}  // namespace

Timer::Timer() : start_(now()) {}

Timer::~Timer() = default;

void Timer::reset() { start_ = now(); }

int64_t Timer::elapsedNanoseconds() const { return now() - start_; }

double Timer::elapsedSeconds() const { return static_cast<double>(elapsedNanoseconds()) / 1e9; }

void Timer::output(std::ostream& os) const { outputTime(os, elapsedNanoseconds()); }

std::ostream& operator<<(std::ostream& os, const Timer& timer) {
  timer.output(os);
  return os;
}

void outputTime(std::ostream& os, int64_t e) {
  const int64_t minutes = e / 60000000000LL;
  // Each part is cut, not rounded: 65,432,999,999 ns give 1 minute, 65 - 60 = 5 seconds and 65432
  // - 65000 = 432 milliseconds, written "1m 5.432sec".
  const int64_t seconds = e / 1000000000LL - 60 * minutes;
  const int64_t millis = e / 1000000LL - 1000 * (e / 1000000000LL);
  os << minutes << "m" << std::setfill(' ') << std::setw(2) << seconds << "." << std::setfill('0') << std::setw(3)
     << millis << "sec";
}

}  // namespace vesk::aux
