// Negation, normalisation into the operators the checker evaluates,
// simplification and the syntactic tests of CTL formulas.
#pragma once

#include "analyser/ctl/CTLFormula.h"
#include "common/formula/temporal/TemporalRewrites.h"

namespace kelvor::ctl {

// Leaves only atoms, comparisons, negation, conjunction, disjunction, EX,
// E [x U y], EG, the existential release and the forward operators.
template <class Atom>
CTLFormula<Atom> normalize(const CTLFormula<Atom>& f);

// neg (into the atoms), isImpliedBy(x, y) (whether x is implied by y;
// nodes are equal only when they are the same), remRedundantNeg, simplify_,
// simplify and hasFwdOp (whether f holds EY, EH, FWD_U or FWD_G) as the
// three logics share them.
using namespace vesk::formula::temporal::rewrites;

}  // namespace kelvor::ctl
