// Negation, normal form, simplification and the syntactic tests of CSL
// formulas. Every rewrite makes new nodes and leaves its input as it was.
#pragma once

#include "analyser/csl/CSLFormula.h"
#include "common/formula/temporal/TemporalRewrites.h"

namespace kelvor::csl {

template <class Atom>
CSLFormula<Atom> neg(const CSLFormula<Atom>& f) {
  return vesk::formula::temporal::negIntoAtom(f);
}

// Only negation, conjunction and disjunction remain as connectives, also
// below the probability, steady-state, reward and filter operators.
template <class Atom>
CSLFormula<Atom> normalize(const CSLFormula<Atom>& f);

// isImpliedBy(x, y): whether x is implied by y; nodes are equal only when
// they are the same. CSL has no forward operators: hasFwdOp is false.
using vesk::formula::temporal::hasFwdOp;
using vesk::formula::temporal::isImpliedBy;
using vesk::formula::temporal::remRedundantNeg;
using vesk::formula::temporal::simplify;
using vesk::formula::temporal::simplify_;

}  // namespace kelvor::csl
