#include "common/formula/ILRules.h"

#include <optional>

#include "common/formula/ILTransformations.h"
#include "common/formula/StateRewrites.h"

namespace vesk::il {

namespace {

bool sameAtomPlace(const ILFormula& a, const ILFormula& b) {
  return a.getToken() == ILFormula::VAR_IN && b.getToken() == ILFormula::VAR_IN && a.getName() == b.getName();
}

ILFormula negated(const ILFormula& f) { return pushNeg(neg(f)); }

// Two interval atoms of one place join: in a conjunction to the
// intersection, in a disjunction to the union where they meet, or to true
// where they complement each other.
std::optional<ILFormula> merge(bool conjunction, const ILFormula& a, const ILFormula& b) {
  if (!sameAtomPlace(a, b)) return std::nullopt;
  const Interval ib = b.getInterval(), ia = a.getInterval();
  if (conjunction) return normalize(ILFormula::createVarIn(b.getName(), intsec(ib, ia)));
  if (complementing(ib, ia)) return ILFormula::createConst(ILFormula::TRUE_);
  if (intersecting(ib, ia)) return normalize(ILFormula::createVarIn(b.getName(), unio(ib, ia)));
  return std::nullopt;
}

std::optional<ILFormula> simplified(bool conjunction, const ILFormula& a, const ILFormula& b) {
  return vesk::formula::state::simplifyConnective(conjunction, a, b, negated, [&] { return merge(conjunction, a, b); });
}

}  // namespace

bool AndRule::tryToApply(const ILFormula& node, const ILFormula& a, const ILFormula& b) {
  return node.getToken() == ILFormula::AND && setResult(simplified(true, a, b));
}

bool OrRule::tryToApply(const ILFormula& node, const ILFormula& a, const ILFormula& b) {
  return node.getToken() == ILFormula::OR && setResult(simplified(false, a, b));
}

}  // namespace vesk::il
