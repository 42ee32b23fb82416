// Comparisons of two linear forms decided on their difference d = f1 - f2,
// exactly in integers: for whole numbers the tolerant comparisons of
// Comparison.h are the exact ones.
#pragma once

#include <cstdint>

#include "common/functions/eval/Comparison.h"

namespace vesk::functions {

enum class LinearCmp { LT, LE, GT, GE, EQ, NE };

// The comparison of a class of Comparison.h; `known` is false for classes
// over other value types, which keep the general evaluation.
template <class Cmp>
struct LinearCmpOf {
  static constexpr bool known = false;
  static constexpr LinearCmp value = LinearCmp::EQ;
};
template <LinearCmp V>
struct KnownLinearCmp {
  static constexpr bool known = true;
  static constexpr LinearCmp value = V;
};
template <>
struct LinearCmpOf<L<double>> : KnownLinearCmp<LinearCmp::LT> {};
template <>
struct LinearCmpOf<LE<double>> : KnownLinearCmp<LinearCmp::LE> {};
template <>
struct LinearCmpOf<G<double>> : KnownLinearCmp<LinearCmp::GT> {};
template <>
struct LinearCmpOf<GE<double>> : KnownLinearCmp<LinearCmp::GE> {};
template <>
struct LinearCmpOf<EQ<double>> : KnownLinearCmp<LinearCmp::EQ> {};
template <>
struct LinearCmpOf<NE<double>> : KnownLinearCmp<LinearCmp::NE> {};

// d op 0.
inline bool holds(LinearCmp op, int64_t d) {
  switch (op) {
    case LinearCmp::LT: return d < 0;
    case LinearCmp::LE: return d <= 0;
    case LinearCmp::GT: return d > 0;
    case LinearCmp::GE: return d >= 0;
    case LinearCmp::EQ: return d == 0;
    case LinearCmp::NE: return d != 0;
  }
  return false;
}

enum class Verdict { None, All, Some };

// Whether s + r op 0 holds for every, no or only some r of a set whose
// smallest element is lo and largest hi (Some when it cannot tell).
inline Verdict verdict(LinearCmp op, int64_t s, int64_t lo, int64_t hi) {
  if (op == LinearCmp::EQ || op == LinearCmp::NE) {
    // Every value between the two ends may occur, -s among them.
    const bool maybeZero = -s >= lo && -s <= hi;
    const bool onlyZero = maybeZero && lo == hi;
    const Verdict equal = onlyZero ? Verdict::All : (maybeZero ? Verdict::Some : Verdict::None);
    if (op == LinearCmp::EQ) return equal;
    return equal == Verdict::All ? Verdict::None : (equal == Verdict::None ? Verdict::All : Verdict::Some);
  }
  // The other comparisons are monotone in r: the ends decide.
  const bool atLo = holds(op, s + lo);
  const bool atHi = holds(op, s + hi);
  if (atLo && atHi) return Verdict::All;
  if (!atLo && !atHi) return Verdict::None;
  return Verdict::Some;
}

}  // namespace vesk::functions
