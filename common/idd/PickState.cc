/*
 * Builds the smallest marking of a set by descending one path, level by level, and inserting a
 * one-value node for each level on the way back. Levels the path skips get a node too.
 */
#include "common/idd/PickState.h"

#include "common/idd/Scratch.h"

namespace vesk::idd {

uint32_t Idd::pickState_(uint32_t a, uint32_t depth) {
  // The terminals' level is varNr_, so ALL met earlier still passes through the branch for skipped
  // levels.
  if (a == ALL && depth == varNr_) return ALL;
  const Node& n = nodes_[a];
  ScratchFrame f;
  if (depth < n.level) {
    // The variable is unconstrained here: it takes 0.
    const uint32_t s = pickState_(a, depth + 1);
    for (uint32_t v : {s, 1u, static_cast<uint32_t>(EMPTY)}) f.push(v);
    return insert_(depth, f.data(), 1);
  }
  uint32_t lower = 0;
  auto c = n.children.begin();
  // Needs no end test: a is not EMPTY, so some child is non-empty.
  for (auto b = n.bounds.begin(); *c == EMPTY; ++c) {
    lower = *b;
    ++b;
  }
  const uint32_t s = pickState_(*c, depth + 1);
  if (lower == 0) {
    for (uint32_t v : {s, 1u, static_cast<uint32_t>(EMPTY)}) f.push(v);
    return insert_(n.level, f.data(), 1);
  }
  f.push(EMPTY);
  f.push(lower);
  f.push(s);
  // A value of all ones has no successor bound.
  if (lower != ~0u) {
    // For lower 3 the list becomes EMPTY 3 s 4 EMPTY, which holds just the value 3.
    f.push(lower + 1);
    f.push(EMPTY);
  }
  return insert_(n.level, f.data(), (f.size() - 1) / 2);
}

Idd pickState(const Idd& s) {
  Idd::checkOperand_(s);
  if (s.getRoot() == Idd::EMPTY) return Idd();
  return Idd(Idd::withRetry_([&] { return Idd::pickState_(s.getRoot(), 0); }));
}

}  // namespace vesk::idd
