/*
 * Computes the union of two sets by recursion over node indices, after both operands are checked.
 */
#include "common/idd/Unio.h"

#include "common/idd/Apply.h"

namespace vesk::idd {

uint32_t Idd::unio_(uint32_t a, uint32_t b) {
  // Pairs with EMPTY, ALL or equal operands end here and never reach applyCommutative_.
  if (a == EMPTY) return b;
  if (b == EMPTY) return a;
  if (a == ALL || b == ALL) return ALL;
  if (a == b) return a;
  return applyCommutative_(vesk::dd::OpCode::Union, a, b, [](uint32_t u, uint32_t v) { return unio_(u, v); });
}

Idd unio(const Idd& a, const Idd& b) {
  Idd::checkOperand_(a);
  Idd::checkOperand_(b);
  return Idd(Idd::withRetry_([&] { return Idd::unio_(a.getRoot(), b.getRoot()); }));
}

}  // namespace vesk::idd
