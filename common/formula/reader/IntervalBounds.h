// Token counts and intervals from the values and comparisons written in
// interval atoms.
#pragma once

#include <cstdint>
#include <optional>

#include "common/formula/Interval.h"

namespace vesk::il {

// A computed value as a token count, truncated toward zero; values at or
// above 4294967295 (and infinity) become 4294967295, which stands for
// infinity. Negative and undefined values have no count.
std::optional<uint32_t> toCount(double value);

// The interval of "a op1 p op2 b" with the comparison codes of ILFormula
// (GE, LE, LT, GT): a <= p gives the lower bound a, a < p gives a+1,
// p <= b the upper bound b+1, p < b gives b, and mirrored for > and >=.
// Both comparisons must point the same way; anything else (equality,
// inequality, mixed directions) has no interval.
std::optional<Interval> intervalOf(int op1, uint32_t a, int op2, uint32_t b);

}  // namespace vesk::il
