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
  if (f.getToken() == F::NEG) return vesk::formula::temporal::downOf(f);
  return F::create(F::NEG, f);
}

// Folds globally into not-eventually-not; atoms and the other connectives
// stay as they are.
template <class Atom>
LTLFormula<Atom> normalize(const LTLFormula<Atom>& f);

// isImpliedBy(x, y): whether x is implied by y; nodes are equal only when
// they are the same. LTL has no forward operators: hasFwdOp is false.
using vesk::formula::temporal::hasFwdOp;
using vesk::formula::temporal::isImpliedBy;
using vesk::formula::temporal::remRedundantNeg;
using vesk::formula::temporal::simplify;
using vesk::formula::temporal::simplify_;

}  // namespace kelvor::ltl
