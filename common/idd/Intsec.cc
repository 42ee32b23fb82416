/*
 * Intersects two diagrams: intsec_ settles terminals and equal operands at once and passes itself
 * to applyCommutative_ for the rest, while intsec checks the handles and allows one retry.
 */
#include "common/idd/Intsec.h"

#include "common/idd/Apply.h"

namespace vesk::idd {

uint32_t Idd::intsec_(uint32_t a, uint32_t b) {
  if (a == EMPTY || b == EMPTY) return EMPTY;
  if (a == ALL) return b;
  if (b == ALL || a == b) return a;
  return applyCommutative_(vesk::dd::OpCode::Intersection, a, b, [](uint32_t u, uint32_t v) { return intsec_(u, v); });
}

Idd intsec(const Idd& a, const Idd& b) {
  Idd::checkOperand_(a);
  Idd::checkOperand_(b);
  return Idd(Idd::withRetry_([&] { return Idd::intsec_(a.getRoot(), b.getRoot()); }));
}

}  // namespace vesk::idd
