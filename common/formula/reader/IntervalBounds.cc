/*
 * Turns written comparisons into half-open intervals, the upper bound being the first count
 * outside, with 4294967295 standing for infinity.
 */
#include "common/formula/reader/IntervalBounds.h"

#include <cmath>

#include "common/formula/ILFormula.h"

namespace vesk::il {

namespace {

// One past a bound; infinity stays infinity.
uint32_t next(uint32_t v) { return v == INFTY ? v : v + 1; }

bool ascending(int op) { return op == ILFormula::LE || op == ILFormula::LT; }
bool descending(int op) { return op == ILFormula::GE || op == ILFormula::GT; }

}  // namespace

std::optional<uint32_t> toCount(double value) {
  if (std::isnan(value) || value < 0) return std::nullopt;
  // Comes before the cast, since converting a double beyond the range of uint32_t is undefined.
  if (value >= static_cast<double>(INFTY)) return INFTY;
  return static_cast<uint32_t>(value);
}

std::optional<Interval> intervalOf(int op1, uint32_t a, int op2, uint32_t b) {
  // For 3 < p <= 7 both ends move up by one: lower 4, upper 8.
  if (ascending(op1) && ascending(op2)) {
    const uint32_t lower = op1 == ILFormula::LE ? a : next(a);
    const uint32_t upper = op2 == ILFormula::LE ? next(b) : b;
    return Interval{lower, upper};
  }
  // Here a is the larger side: 7 >= p > 3 gives upper 8 and lower 4 again.
  if (descending(op1) && descending(op2)) {
    // a >= p >= b: p lies between b and a.
    const uint32_t upper = op1 == ILFormula::GE ? next(a) : a;
    const uint32_t lower = op2 == ILFormula::GE ? b : next(b);
    return Interval{lower, upper};
  }
  return std::nullopt;
}

}  // namespace vesk::il
