/*
 * Splits the contest's hour among open properties, in whole seconds on the monotonic clock.
 */
#include "analyser/mcc/ContestBudget.h"

#include <algorithm>
#include <limits>

#include "common/exc/MonotonicClock.h"

namespace kelvor::mcc {

int64_t secondsSince(std::chrono::steady_clock::time_point startUp) {
  const int64_t start = std::chrono::duration_cast<std::chrono::nanoseconds>(startUp.time_since_epoch()).count();
  const int64_t now = vesk::exc::monotonicNanos();
  return now > start ? (now - start) / 1000000000 : 0;
}

int propertyTimeLimit(int64_t elapsed, size_t left) {
  if (left == 0) left = 1;
  const int64_t remaining = kContestBudgetSeconds - std::max<int64_t>(elapsed, 0);
  if (remaining <= 0) return 1;
  // With 600 seconds elapsed and 7 properties left, 3000 / 7 gives 428; with 5000 left the
  // quotient is 0 and is raised to 1.
  const int64_t share = remaining / static_cast<int64_t>(std::min<size_t>(left, std::numeric_limits<int64_t>::max()));
  return static_cast<int>(std::max<int64_t>(share, 1));
}

}  // namespace kelvor::mcc
