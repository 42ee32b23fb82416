// Half-open intervals [lower, upper) of token counts, and the set
// operations the interval logic needs.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <utility>

namespace vesk::il {

// The upper bound that stands for infinity, printed "oo"; the same value
// the decision diagrams use for an unbounded edge.
inline constexpr uint32_t INFTY = 4294967295u;

struct Interval {
  uint32_t lower = 0;  // included
  uint32_t upper = 0;  // excluded

  constexpr Interval() = default;
  constexpr Interval(uint32_t lo, uint32_t hi) : lower(lo), upper(hi) {}

  constexpr bool empty() const { return lower >= upper; }
  friend constexpr bool operator==(const Interval&, const Interval&) = default;
};

bool intersecting(const Interval& a, const Interval& b);
Interval intsec(const Interval& a, const Interval& b);
std::pair<Interval, Interval> complement(const Interval& a);
bool complementIsSingle(const Interval& a);
Interval complementSingle(const Interval& a);
bool complementing(const Interval& a, const Interval& b);
Interval unio(const Interval& a, const Interval& b);

std::ostream& operator<<(std::ostream& out, const Interval& interval);

}  // namespace vesk::il
