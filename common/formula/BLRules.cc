/*
 * Simplifies AND and OR nodes by passing both operands to the shared connective rewrite and
 * caching what it yields; no result means the rule does not apply.
 */
#include "common/formula/BLRules.h"

#include <optional>

#include "common/formula/BLTransformations.h"
#include "common/formula/StateRewrites.h"

namespace vesk::bl {

namespace {

// Two atoms never join.
std::optional<BLFormula> noMerge() { return std::nullopt; }

BLFormula negated(const BLFormula& f) { return pushNeg(neg(f)); }

std::optional<BLFormula> simplified(bool conjunction, const BLFormula& a, const BLFormula& b) {
  return vesk::formula::state::simplifyConnective(conjunction, a, b, negated, noMerge);
}

}  // namespace

bool AndRule::tryToApply(const BLFormula& node, const BLFormula& a, const BLFormula& b) {
  // The token test comes first, so other nodes never reach the rewrite. setResult writes into the
  // cache that isApplicable creates, so call this through isApplicable.
  return node.getToken() == BLFormula::AND && setResult(simplified(true, a, b));
}

bool OrRule::tryToApply(const BLFormula& node, const BLFormula& a, const BLFormula& b) {
  return node.getToken() == BLFormula::OR && setResult(simplified(false, a, b));
}

}  // namespace vesk::bl
