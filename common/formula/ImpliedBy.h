// The syntactic implication test of the state logics: formulas are equal
// only when they are the same node.
#pragma once

namespace vesk::formula {

// Whether x is implied by y. F names its tokens F::FALSE_, F::TRUE_, F::AND
// and F::OR and reaches its operands through getRep().
template <class F>
bool isImpliedBy(const F& x, const F& y) {
  if (x.getRep() == y.getRep()) return true;
  if (x.getToken() == F::TRUE_) return true;
  if (y.getToken() == F::FALSE_) return true;
  const auto* xr = x.getRep();
  const auto* yr = y.getRep();
  if (x.getToken() == F::AND && isImpliedBy(F(xr->getDown()), y) && isImpliedBy(F(xr->getRight()), y)) return true;
  if (x.getToken() == F::OR && (isImpliedBy(F(xr->getDown()), y) || isImpliedBy(F(xr->getRight()), y))) return true;
  if (y.getToken() == F::AND && (isImpliedBy(x, F(yr->getDown())) || isImpliedBy(x, F(yr->getRight())))) return true;
  if (y.getToken() == F::OR) return isImpliedBy(x, F(yr->getDown())) && isImpliedBy(x, F(yr->getRight()));
  return false;
}

}  // namespace vesk::formula
