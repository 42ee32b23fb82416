// Negation, normalisation into the operators the checker evaluates,
// simplification and the syntactic tests of CTL formulas.
#pragma once

#include "analyser/ctl/CTLFormula.h"
#include "common/formula/temporal/TemporalRewrites.h"

namespace kelvor::ctl {

template <class Atom>
CTLFormula<Atom> neg(const CTLFormula<Atom>& f) {
  return vesk::formula::temporal::negIntoAtom(f);
}

// Leaves only atoms, comparisons, negation, conjunction, disjunction, EX,
// E [x U y], EG, the existential release and the forward operators.
template <class Atom>
CTLFormula<Atom> normalize(const CTLFormula<Atom>& f);

// isImpliedBy(x, y): whether x is implied by y; nodes are equal only when
// they are the same. hasFwdOp: whether f holds EY, EH, FWD_U or FWD_G.
using vesk::formula::temporal::hasFwdOp;
using vesk::formula::temporal::isImpliedBy;
using vesk::formula::temporal::remRedundantNeg;
using vesk::formula::temporal::simplify;
using vesk::formula::temporal::simplify_;

}  // namespace kelvor::ctl
