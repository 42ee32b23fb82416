// The contest's time budget: one hour from the program's start, shared
// among the properties still open.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace kelvor::mcc {

constexpr int64_t kContestBudgetSeconds = 3600;

// Whole seconds on the monotonic clock (vesk::exc::monotonicNanos) since
// startUp; never negative.
int64_t secondsSince(std::chrono::steady_clock::time_point startUp);

// The run-time limit for the next property when `left` properties are
// open, `elapsed` seconds after start-up: the remaining budget divided by
// left, but at least one second, since a limit of 0 would mean no limit at
// all. Also when the budget is spent, each property gets that one second,
// so that the properties still open are tried quickly and the ones that
// time out wait for the unlimited second pass.
int propertyTimeLimit(int64_t elapsed, size_t left);

// Whether the budget is spent at `elapsed` seconds.
inline bool budgetExhausted(int64_t elapsed) { return elapsed >= kContestBudgetSeconds; }

}  // namespace kelvor::mcc
