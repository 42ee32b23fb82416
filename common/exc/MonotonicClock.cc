/*
 * Reads time through one atomic function pointer that starts at the steady clock, so swapping the
 * pointer redirects later calls.
 */
#include "common/exc/MonotonicClock.h"

#include <atomic>
#include <chrono>

namespace vesk::exc {

namespace {

int64_t steadyNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::atomic<ClockSource> source{&steadyNanos};

}  // namespace

int64_t monotonicNanos() { return source.load(std::memory_order_relaxed)(); }

void setClockSource(ClockSource replacement) {
  // Null becomes steadyNanos here because monotonicNanos calls the pointer without a check.
  source.store(replacement ? replacement : &steadyNanos, std::memory_order_relaxed);
}

}  // namespace vesk::exc
