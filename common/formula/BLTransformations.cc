/*
 * Binds the shared state formula rewrites to the boolean language by supplying its leaf check, its
 * atom token and its rules.
 */
#include "common/formula/BLTransformations.h"

#include "common/exc/Exc.h"
#include "common/formula/BLRules.h"
#include "common/formula/StateRewrites.h"

namespace vesk::bl {

namespace {

using T = BLFormula;

// Constants and variables are already normal and come back as the same node; any other token
// reaching this point is an error.
BLFormula normalizeLeaf(const BLFormula& f) {
  switch (f.getToken()) {
    case T::FALSE_:
    case T::TRUE_:
    case T::VAR: return f;
    default: throw vesk::exc::Exc(VESK_HERE, "unknown token in boolean formula");
  }
}

}  // namespace

BLFormula neg(const BLFormula& f) { return vesk::formula::state::negation(f); }

BLFormula normalize(const BLFormula& f) { return vesk::formula::state::normalize(f, normalizeLeaf); }

BLFormula pushNeg(const BLFormula& f) {
  return vesk::formula::state::pushNeg(f, true, T::VAR, [](const BLFormula& a) { return BLFormula::createNeg(a); });
}

BLFormula simplify(const BLFormula& f) {
  // Runs inside out: normalising first meets pushNeg's precondition, and the AND and OR rules then
  // see the pushed form.
  return vesk::formula::state::simplifier<BLFormula, AndRule, OrRule>().transform(pushNeg(normalize(f)));
}

}  // namespace vesk::bl
