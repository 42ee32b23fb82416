// The syntactic implication test of the state logics: formulas are equal
// only when they are the same node.
#pragma once

#include "common/formula/HeapRecursion.h"
#include "common/formula/Operands.h"

namespace vesk::formula {

// Whether x is implied by y, for a language whose constants isTrue and
// isFalse recognise. F names its tokens F::AND and F::OR and reaches its
// operands through getRep(). The test goes through conjunctions and
// disjunctions on both sides, the left side first, and stops at the first
// answer; its pending questions wait on the heap.
template <class F, class IsTrue, class IsFalse>
bool isImpliedByWith(const F& x, const F& y, IsTrue isTrue, IsFalse isFalse) {
  // The stages name the question a frame waits for.
  enum Stage {
    START,
    X_AND_DOWN,
    X_AND_RIGHT,
    X_OR,
    X_OR_DOWN,
    X_OR_RIGHT,
    Y_AND,
    Y_AND_DOWN,
    Y_AND_RIGHT,
    Y_OR,
    Y_OR_DOWN,
    Y_OR_RIGHT
  };
  struct Frame {
    F x;
    F y;
    Stage stage = START;
  };
  using S = Step<Frame, bool>;
  auto step = [&](Frame& fr, const bool* sub) -> S {
    const F& a = fr.x;
    const F& b = fr.y;
    for (;;) {
      switch (fr.stage) {
        case START:
          if (a.getRep() == b.getRep() || isTrue(a) || isFalse(b)) return S::done(true);
          if (a.getToken() != F::AND) {
            fr.stage = X_OR;
            continue;
          }
          fr.stage = X_AND_DOWN;
          return S::call(Frame{downOf(a), b});
        case X_AND_DOWN:
          if (!*sub) {
            fr.stage = X_OR;
            continue;
          }
          fr.stage = X_AND_RIGHT;
          return S::call(Frame{rightOf(a), b});
        case X_AND_RIGHT:
          if (*sub) return S::done(true);
          fr.stage = X_OR;
          continue;
        case X_OR:
          if (a.getToken() != F::OR) {
            fr.stage = Y_AND;
            continue;
          }
          fr.stage = X_OR_DOWN;
          return S::call(Frame{downOf(a), b});
        case X_OR_DOWN:
          if (*sub) return S::done(true);
          fr.stage = X_OR_RIGHT;
          return S::call(Frame{rightOf(a), b});
        case X_OR_RIGHT:
          if (*sub) return S::done(true);
          fr.stage = Y_AND;
          continue;
        case Y_AND:
          if (b.getToken() != F::AND) {
            fr.stage = Y_OR;
            continue;
          }
          fr.stage = Y_AND_DOWN;
          return S::call(Frame{a, downOf(b)});
        case Y_AND_DOWN:
          if (*sub) return S::done(true);
          fr.stage = Y_AND_RIGHT;
          return S::call(Frame{a, rightOf(b)});
        case Y_AND_RIGHT:
          if (*sub) return S::done(true);
          fr.stage = Y_OR;
          continue;
        case Y_OR:
          if (b.getToken() != F::OR) return S::done(false);
          fr.stage = Y_OR_DOWN;
          return S::call(Frame{a, downOf(b)});
        case Y_OR_DOWN:
          if (!*sub) return S::done(false);
          fr.stage = Y_OR_RIGHT;
          return S::call(Frame{a, rightOf(b)});
        case Y_OR_RIGHT: return S::done(*sub);
      }
    }
  };
  return recurseOnHeap<bool>(Frame{x, y}, step);
}

// Whether x is implied by y. F names its tokens F::FALSE_, F::TRUE_, F::AND
// and F::OR: a state logic, whose constants are tokens (the temporal logics
// have their own test, and reach this one through their base class).
template <class F>
requires requires { F::TRUE_, F::FALSE_; }
bool isImpliedBy(const F& x, const F& y) {
  return isImpliedByWith(
      x, y, [](const F& f) { return f.getToken() == F::TRUE_; }, [](const F& f) { return f.getToken() == F::FALSE_; });
}

}  // namespace vesk::formula
