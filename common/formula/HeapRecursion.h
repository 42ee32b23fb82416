// Recursive definitions over formula graphs, run with their frames in a
// vector instead of on the machine stack. A formula is as deep as its text
// is long (a chain of n disjunctions is n nodes deep), so no walk over one
// may spend a machine stack frame per level.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "common/formula/FormulaRep.h"

namespace vesk::formula {

// What one step of a frame gives: a sub-problem to solve first, whose
// result comes back to the same frame, or the frame's own result.
template <class Frame, class Value>
struct Step {
  std::optional<Frame> sub;
  std::optional<Value> result;

  static Step call(Frame frame) {
    Step s;
    s.sub.emplace(std::move(frame));
    return s;
  }
  static Step done(Value value) {
    Step s;
    s.result.emplace(std::move(value));
    return s;
  }
};

// Steps frames until the root frame gives its result: step(frame, sub)
// sees sub == nullptr when the frame is new, and otherwise the result of
// the sub-problem it asked for last. A frame carries what it needs between
// its steps (its stage, the results so far). Sub-problems are solved in the
// order asked, so side effects keep the order of the plain recursion.
template <class Value, class Frame, class StepFn>
Value recurseOnHeap(Frame root, StepFn&& step) {
  std::vector<Frame> frames;
  frames.push_back(std::move(root));
  std::optional<Value> sub;
  for (;;) {
    Step<Frame, Value> s = step(frames.back(), sub ? &*sub : nullptr);
    sub.reset();
    if (s.sub) {
      frames.push_back(std::move(*s.sub));
      continue;
    }
    frames.pop_back();
    if (frames.empty()) return std::move(*s.result);
    sub = std::move(s.result);
  }
}

// Whether pred holds for every atom of f, taken in the order of the text
// (down operand before right); stops at the first atom that fails.
template <class Formula, class Pred>
bool allAtoms(const Formula& f, Pred&& pred) {
  std::vector<const FormulaRep*> pending{f.getRep()};
  while (!pending.empty()) {
    const FormulaRep* rep = pending.back();
    pending.pop_back();
    if (rep == nullptr) continue;
    const Formula node(rep);
    if (node.getToken() == Formula::ATOM) {
      if (!pred(node.getAtomic())) return false;
      continue;
    }
    pending.push_back(rep->getRight());
    pending.push_back(rep->getDown());
  }
  return true;
}

}  // namespace vesk::formula
