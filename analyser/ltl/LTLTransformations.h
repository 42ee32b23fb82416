// Negation, normal form, simplification and the syntactic tests of LTL
// formulas. Every rewrite makes new nodes and leaves its input as it was.
#pragma once

#include "analyser/ltl/LTLFormula.h"
#include "common/formula/temporal/TemporalRewrites.h"

namespace kelvor::ltl {

// Negations stay above atoms.
template <class Atom>
LTLFormula<Atom> neg(const LTLFormula<Atom>& f) {
  using F = LTLFormula<Atom>;
  if (f.getToken() == F::NEG) return vesk::formula::downOf(f);
  return F::create(F::NEG, f);
}

// Folds globally into not-eventually-not; atoms and the other connectives
// stay as they are.
template <class Atom>
LTLFormula<Atom> normalize(const LTLFormula<Atom>& f);

// isImpliedBy(x, y) (whether x is implied by y; nodes are equal only when
// they are the same), remRedundantNeg, simplify_, simplify and hasFwdOp as
// the three logics share them, over the neg above; LTL has no forward
// operators, hasFwdOp is false.
using namespace vesk::formula::temporal::rewrites;

}  // namespace kelvor::ltl
