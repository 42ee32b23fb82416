#include "common/idd/StateNr.h"

#include "common/dd/Mix.h"

namespace vesk::idd {

using vesk::aux::LongInt;

LongInt Idd::getStateNr_(uint32_t a) {
  if (a == EMPTY) return LongInt(0);
  if (a == ALL) return LongInt(1);
  {
    const vesk::dd::StatesOpEntry& hit = statesOpCache_->at(vesk::dd::keyMix(a));
    if (hit.node == a) {
      ++statesOpCache_->hits;
      return hit.value;
    }
  }
  ++statesOpCache_->misses;
  const Node& n = nodes_[a];
  LongInt sum(0);
  uint32_t lower = 0;
  auto c = n.children.begin();
  for (auto b = n.bounds.begin(); !b.atEnd(); ++b, ++c) {
    if (*c != EMPTY) {
      LongInt k = getStateNr_(*c);
      k *= *b - lower;
      sum += k;
    }
    lower = *b;
  }
  if (*c != EMPTY) throw vesk::exc::Exc(VESK_HERE, "unbounded place met in getStateNr\n");
  vesk::dd::StatesOpEntry& slot = statesOpCache_->at(vesk::dd::keyMix(a));
  slot.node = a;
  slot.value = sum;
  return sum;
}

LongInt getStateNr(const Idd& s) {
  Idd::checkOperand_(s);
  return Idd::getStateNr_(s.getRoot());
}

}  // namespace vesk::idd
