// Negation, normal form, simplification and the syntactic tests of CSL
// formulas. Every rewrite makes new nodes and leaves its input as it was.
#pragma once

#include "analyser/csl/CSLFormula.h"
#include "common/formula/temporal/TemporalRewrites.h"

namespace kelvor::csl {

// Only negation, conjunction and disjunction remain as connectives, also
// below the probability, steady-state, reward and filter operators; but an
// equivalence over another equivalence stays, so that the normal form of a
// chain a <-> b <-> ... grows with its length, not with 2 to that power.
template <class Atom>
CSLFormula<Atom> normalize(const CSLFormula<Atom>& f);

// The equivalence of a and b written out: [a & b | ~a & ~b].
template <class Atom>
CSLFormula<Atom> bothOrNeither(const CSLFormula<Atom>& a, const CSLFormula<Atom>& b);

// neg (into the atoms), isImpliedBy(x, y) (whether x is implied by y;
// nodes are equal only when they are the same), remRedundantNeg, simplify_,
// simplify and hasFwdOp as the three logics share them; CSL has no forward
// operators, hasFwdOp is false.
using namespace vesk::formula::temporal::rewrites;

}  // namespace kelvor::csl
