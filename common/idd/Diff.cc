/*
 * Subtracts one set of markings from another by a cached recursion over both diagrams, run under
 * the retry wrapper.
 */
#include "common/idd/Diff.h"

#include "common/idd/Apply.h"

namespace vesk::idd {

uint32_t Idd::diff_(uint32_t a, uint32_t b) {
  if (a == EMPTY) return EMPTY;
  if (b == EMPTY) return a;
  if (a == b || b == ALL) return EMPTY;
  vesk::dd::BasicOpCache& cache = *basicOpCache_;
  uint32_t r;
  // The key keeps the operand order, since a minus b differs from b minus a.
  if (cache.lookup(vesk::dd::OpCode::Difference, a, b, r)) return r;
  r = applyBinary_(a, b, [](uint32_t u, uint32_t v) { return diff_(u, v); });
  cache.store(vesk::dd::OpCode::Difference, a, b, r);
  return r;
}

Idd diff(const Idd& a, const Idd& b) {
  Idd::checkOperand_(a);
  Idd::checkOperand_(b);
  return Idd(Idd::withRetry_([&] { return Idd::diff_(a.getRoot(), b.getRoot()); }));
}

}  // namespace vesk::idd
