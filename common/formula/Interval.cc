/*
 * Implements the set operations on half-open intervals, where every interval with lower >= upper
 * counts as empty, whatever its bounds. Two operations have preconditions and throw when these
 * fail: complementSingle needs complementIsSingle to hold, and unio needs intervals that intersect
 * or complement each other.
 */
#include "common/formula/Interval.h"

#include <algorithm>
#include <ostream>

#include "common/exc/Exc.h"

namespace vesk::il {

bool intersecting(const Interval& a, const Interval& b) {
  if (a.empty() || b.empty()) return false;
  // The interval that starts later must start before the other one ends. [0, 3) and [3, 5) touch
  // but share no count, so they do not intersect.
  return a.lower < b.lower ? b.lower < a.upper : a.lower < b.upper;
}

Interval intsec(const Interval& a, const Interval& b) {
  // Disjoint operands give the plain (0, 0); the max and min below would turn [0, 2) and [5, 7)
  // into [5, 2).
  if (!intersecting(a, b)) return Interval(0, 0);
  return Interval(std::max(a.lower, b.lower), std::min(a.upper, b.upper));
}

std::pair<Interval, Interval> complement(const Interval& a) {
  if (a.empty()) return {Interval(0, INFTY), Interval(0, 0)};
  if (a.lower == 0 && a.upper == INFTY) return {Interval(0, 0), Interval(0, 0)};
  // [2, 5) gives [0, 2) and [5, oo). When a bound already lies at 0 or infinity, the piece on that
  // side is empty.
  return {Interval(0, a.lower), Interval(a.upper, INFTY)};
}

bool complementIsSingle(const Interval& a) { return a.lower == 0 || a.empty() || a.upper == INFTY; }

Interval complementSingle(const Interval& a) {
  if (a.lower != 0 && a.upper != INFTY && !a.empty()) {
    throw vesk::exc::Exc(VESK_HERE, "can not return complement in a single interval");
  }
  // Emptiness is tested before the bounds: [3, 3) would otherwise yield [0, 3) instead of every
  // count.
  if (a.empty()) return Interval(0, INFTY);
  if (a.lower != 0) return Interval(0, a.lower);
  if (a.upper == INFTY) return Interval(0, 0);
  return Interval(a.upper, INFTY);
}

// True only when the two meet without overlap and cover everything, as [0, 4) and [4, oo) do in
// either order.
bool complementing(const Interval& a, const Interval& b) {
  if (a.lower != 0) return b.lower == 0 && b.upper == a.lower && a.upper == INFTY;
  return b.lower == a.upper && b.upper == INFTY;
}

Interval unio(const Interval& a, const Interval& b) {
  if (intersecting(a, b)) return Interval(std::min(a.lower, b.lower), std::max(a.upper, b.upper));
  if (a.lower != 0 && a.upper == INFTY && b.lower == 0 && b.upper == a.lower) return Interval(0, INFTY);
  if (a.lower == 0 && b.lower == a.upper && b.upper == INFTY) return Interval(0, INFTY);
  throw vesk::exc::Exc(VESK_HERE, "not intersecting or complement intervals");
}

std::ostream& operator<<(std::ostream& out, const Interval& interval) {
  if (interval.empty()) return out << "()";
  out << "[" << interval.lower << ", ";
  if (interval.upper == INFTY) {
    out << "oo";
  } else {
    out << interval.upper;
  }
  return out << ")";
}

}  // namespace vesk::il
