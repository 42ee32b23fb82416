// The one monotonic clock behind timers, the run-time limit and budgets.
// Tests replace it to get fixed times without sleeping.
#pragma once

#include <cstdint>

namespace vesk::exc {

// Nanoseconds on a monotonic scale.
int64_t monotonicNanos();

using ClockSource = int64_t (*)();

// Replaces the clock for every reader; nullptr restores the real one.
void setClockSource(ClockSource source);

}  // namespace vesk::exc
