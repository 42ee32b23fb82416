/*
 * Counts markings bottom up, summing over each node's non-empty intervals the width times the
 * child's count, and caches the sum per node.
 */
#include "common/idd/StateNr.h"

namespace vesk::idd {

using vesk::aux::LongInt;

LongInt Idd::getStateNr_(uint32_t a) {
  if (a == EMPTY) return LongInt(0);
  if (a == ALL) return LongInt(1);
  if (const LongInt* hit = statesOpCache_->lookup(a)) return *hit;
  const Node& n = nodes_[a];
  LongInt sum(0);
  uint32_t lower = 0;
  auto c = n.children.begin();
  for (auto b = n.bounds.begin(); !b.atEnd(); ++b, ++c) {
    if (*c != EMPTY) {
      LongInt k = getStateNr_(*c);
      // Bounds 2, 5 and a child holding 4 markings add 3 * 4 = 12.
      k *= *b - lower;
      sum += k;
    }
    lower = *b;
  }
  // The loop leaves c on the last child, whose interval has no end.
  if (*c != EMPTY) throw vesk::exc::Exc(VESK_HERE, "unbounded place met in getStateNr\n");
  statesOpCache_->store(a, sum);
  return sum;
}

LongInt getStateNr(const Idd& s) {
  Idd::checkOperand_(s);
  return Idd::getStateNr_(s.getRoot());
}

}  // namespace vesk::idd
