#include "common/formula/ILRules.h"

#include "common/formula/ILTransformations.h"
#include "common/formula/ImpliedBy.h"

namespace vesk::il {

using vesk::formula::isImpliedBy;

namespace {

bool sameAtomPlace(const ILFormula& a, const ILFormula& b) {
  return a.getToken() == ILFormula::VAR_IN && b.getToken() == ILFormula::VAR_IN && a.getName() == b.getName();
}

}  // namespace

bool AndRule::tryToApply(const ILFormula& node, const ILFormula& a, const ILFormula& b) {
  if (node.getToken() != ILFormula::AND) return false;
  if (isImpliedBy(a, b)) {
    setResult(b);
    return true;
  }
  if (isImpliedBy(b, a)) {
    setResult(a);
    return true;
  }
  if (sameAtomPlace(a, b)) {
    setResult(normalize(ILFormula::createVarIn(b.getName(), intsec(b.getInterval(), a.getInterval()))));
    return true;
  }
  if (isImpliedBy(pushNeg(neg(a)), b) || isImpliedBy(pushNeg(neg(b)), a)) {
    setResult(ILFormula::createConst(ILFormula::FALSE_));
    return true;
  }
  return false;
}

bool OrRule::tryToApply(const ILFormula& node, const ILFormula& a, const ILFormula& b) {
  if (node.getToken() != ILFormula::OR) return false;
  if (isImpliedBy(a, b)) {
    setResult(a);
    return true;
  }
  if (isImpliedBy(b, a)) {
    setResult(b);
    return true;
  }
  if (sameAtomPlace(a, b)) {
    Interval ib = b.getInterval(), ia = a.getInterval();
    if (complementing(ib, ia)) {
      setResult(ILFormula::createConst(ILFormula::TRUE_));
      return true;
    }
    if (intersecting(ib, ia)) {
      setResult(normalize(ILFormula::createVarIn(b.getName(), unio(ib, ia))));
      return true;
    }
  }
  if (isImpliedBy(a, pushNeg(neg(b))) || isImpliedBy(b, pushNeg(neg(a)))) {
    setResult(ILFormula::createConst(ILFormula::TRUE_));
    return true;
  }
  return false;
}

}  // namespace vesk::il
