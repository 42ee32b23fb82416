#include "common/idd/Neg.h"

#include "common/dd/Mix.h"
#include "common/idd/Scratch.h"

namespace vesk::idd {

uint32_t Idd::neg_(uint32_t a) {
  if (a == EMPTY) return ALL;
  if (a == ALL) return EMPTY;
  vesk::dd::UnaryOpCache& cache = *unaryOpCache_;
  const uint32_t word = vesk::dd::packOpNode(0, a);
  vesk::dd::UnaryOpEntry& e = cache.at(vesk::dd::keyMix(a));
  if (e.opNode == word) {
    ++cache.hits;
    return e.result;
  }
  ++cache.misses;
  const Node& n = nodes_[a];
  ScratchFrame f;
  auto c = n.children.begin();
  for (auto b = n.bounds.begin();; ++b) {
    f.push(neg_(*c));
    if (b.atEnd()) break;
    f.push(*b);
    ++c;
  }
  const uint32_t r = insert_(n.level, f.data(), n.bounds.size());
  vesk::dd::UnaryOpEntry& slot = cache.at(vesk::dd::keyMix(a));
  slot.opNode = word;
  slot.result = r;
  return r;
}

Idd neg(const Idd& a) {
  Idd::checkOperand_(a);
  return Idd(Idd::withRetry_([&] { return Idd::neg_(a.getRoot()); }));
}

}  // namespace vesk::idd
