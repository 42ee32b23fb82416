// Negation, normal form, simplification and the syntactic tests of CSL
// formulas. Every rewrite makes new nodes and leaves its input as it was.
#pragma once

#include "analyser/csl/CSLFormula.h"
#include "common/formula/temporal/TemporalRewrites.h"

namespace kelvor::csl {

// Only negation, conjunction and disjunction remain as connectives, also
// below the probability, steady-state, reward and filter operators.
template <class Atom>
CSLFormula<Atom> normalize(const CSLFormula<Atom>& f);

// neg (into the atoms), isImpliedBy(x, y) (whether x is implied by y;
// nodes are equal only when they are the same), remRedundantNeg, simplify_,
// simplify and hasFwdOp as the three logics share them; CSL has no forward
// operators, hasFwdOp is false.
using namespace vesk::formula::temporal::rewrites;

}  // namespace kelvor::csl
