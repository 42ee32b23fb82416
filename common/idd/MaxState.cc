/*
 * Finds the largest token sum by a depth-first walk that takes the best interval at each node.
 * getMaxState validates the mask and clears the cache before the walk starts.
 */
#include "common/idd/MaxState.h"

#include <string>

namespace vesk::idd {

using vesk::aux::LongInt;

LongInt Idd::getMaxState_(uint32_t a, uint32_t acc, const std::vector<bool>& mask) {
  // An empty child yields 0 and not acc, so an interval without markings cannot win by its bound.
  if (a == EMPTY) return LongInt(0);
  if (a == ALL) return LongInt(acc);
  // The cache holds the sum from a downwards without acc, so one entry serves every parent
  // interval.
  if (const LongInt* hit = maxstateOpCache_->lookup(a)) return *hit + LongInt(acc);
  const Node& n = nodes_[a];
  const bool counted = mask[n.level];
  LongInt m(0);
  auto c = n.children.begin();
  // An interval [2, 5) of a counted variable passes 4 down as acc.
  for (auto b = n.bounds.begin(); !b.atEnd(); ++b, ++c) {
    // The interval's largest value is the one that counts.
    const LongInt r = getMaxState_(*c, counted ? *b - 1 : 0, mask);
    if (!r.isNull() && r > m) m = r;
  }
  if (*c != EMPTY) throw vesk::exc::Exc(VESK_HERE, "unbounded place met in getMaxState\n");
  maxstateOpCache_->store(a, m);
  m += acc;
  return m;
}

LongInt getMaxState(const Idd& s, const std::vector<bool>& mask) {
  Idd::checkOperand_(s);
  if (mask.size() < Idd::getVarNr()) {
    throw vesk::exc::Exc(VESK_HERE, "getMaxState: mask of " + std::to_string(mask.size()) + " entries for " +
                                        std::to_string(Idd::getVarNr()) + " variables");
  }
  // Cached sums depend on the mask.
  Idd::resetMaxStateCache_();
  return Idd::getMaxState_(s.getRoot(), 0, mask);
}

LongInt getMaxState(const Idd& s) { return getMaxState(s, std::vector<bool>(Idd::getVarNr(), true)); }

}  // namespace vesk::idd
