#include "common/formula/BLRules.h"

#include "common/formula/BLTransformations.h"
#include "common/formula/ImpliedBy.h"

namespace vesk::bl {

using vesk::formula::isImpliedBy;

bool AndRule::tryToApply(const BLFormula& node, const BLFormula& a, const BLFormula& b) {
  if (node.getToken() != BLFormula::AND) return false;
  if (isImpliedBy(a, b)) {
    setResult(b);
    return true;
  }
  if (isImpliedBy(b, a)) {
    setResult(a);
    return true;
  }
  if (isImpliedBy(pushNeg(neg(a)), b) || isImpliedBy(pushNeg(neg(b)), a)) {
    setResult(BLFormula::createConst(BLFormula::FALSE_));
    return true;
  }
  return false;
}

bool OrRule::tryToApply(const BLFormula& node, const BLFormula& a, const BLFormula& b) {
  if (node.getToken() != BLFormula::OR) return false;
  if (isImpliedBy(a, b)) {
    setResult(a);
    return true;
  }
  if (isImpliedBy(b, a)) {
    setResult(b);
    return true;
  }
  if (isImpliedBy(a, pushNeg(neg(b))) || isImpliedBy(b, pushNeg(neg(a)))) {
    setResult(BLFormula::createConst(BLFormula::TRUE_));
    return true;
  }
  return false;
}

}  // namespace vesk::bl
