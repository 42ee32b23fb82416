/*
 * Complements a set by rebuilding its nodes bottom up with the two terminals swapped, keeping each
 * node's result in the unary cache.
 */
#include "common/idd/Neg.h"

#include "common/exc/Interrupt.h"
#include "common/idd/Scratch.h"

namespace vesk::idd {

uint32_t Idd::neg_(uint32_t a) {
  if (a == EMPTY) return ALL;
  if (a == ALL) return EMPTY;
  vesk::dd::UnaryOpCache& cache = *unaryOpCache_;
  uint32_t r;
  if (cache.lookup(vesk::dd::OpCode::Negation, a, r)) return r;
  if (poll_.due()) VESK_POLL_INTERRUPT();
  const Node& n = nodes_[a];
  ScratchFrame f;
  auto c = n.children.begin();
  for (auto b = n.bounds.begin();; ++b) {
    // The children EMPTY, ALL, EMPTY with bounds 3, 5 are pushed as ALL 3 EMPTY 5 ALL.
    f.push(neg_(*c));
    if (b.atEnd()) break;
    f.push(*b);
    ++c;
  }
  // Complementing leaves the partition as it was, so the new node can share n's bounds list.
  r = insert_(n.level, f.data(), n.bounds.size(), EMPTY, EMPTY, &n.bounds);
  cache.store(vesk::dd::OpCode::Negation, a, r);
  return r;
}

Idd neg(const Idd& a) {
  Idd::checkOperand_(a);
  return Idd(Idd::withRetry_([&] { return Idd::neg_(a.getRoot()); }));
}

}  // namespace vesk::idd
