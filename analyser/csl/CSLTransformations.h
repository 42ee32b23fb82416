// Negation, normal form, simplification and the syntactic tests of CSL
// formulas. Every rewrite makes new nodes and leaves its input as it was.
#pragma once

#include "analyser/csl/CSLFormula.h"

namespace kelvor::csl {

template <class Atom>
CSLFormula<Atom> neg(const CSLFormula<Atom>& f);
// Only negation, conjunction and disjunction remain as connectives, also
// below the probability, steady-state, reward and filter operators.
template <class Atom>
CSLFormula<Atom> normalize(const CSLFormula<Atom>& f);
template <class Atom>
CSLFormula<Atom> remRedundantNeg(const CSLFormula<Atom>& f);
template <class Atom>
CSLFormula<Atom> simplify_(const CSLFormula<Atom>& f);
template <class Atom>
CSLFormula<Atom> simplify(const CSLFormula<Atom>& f);
// Whether x is implied by y; nodes are equal only when they are the same.
template <class Atom>
bool isImpliedBy(const CSLFormula<Atom>& x, const CSLFormula<Atom>& y);
template <class Atom>
bool hasFwdOp(const CSLFormula<Atom>& f);

#define KELVOR_CSL_TRANSFORMATIONS(EXT, Atom)                                      \
  EXT template CSLFormula<Atom> neg(const CSLFormula<Atom>&);                      \
  EXT template CSLFormula<Atom> normalize(const CSLFormula<Atom>&);                \
  EXT template CSLFormula<Atom> remRedundantNeg(const CSLFormula<Atom>&);          \
  EXT template CSLFormula<Atom> simplify_(const CSLFormula<Atom>&);                \
  EXT template CSLFormula<Atom> simplify(const CSLFormula<Atom>&);                 \
  EXT template bool isImpliedBy(const CSLFormula<Atom>&, const CSLFormula<Atom>&); \
  EXT template bool hasFwdOp(const CSLFormula<Atom>&);

KELVOR_CSL_TRANSFORMATIONS(extern, vesk::il::ILFormula)

}  // namespace kelvor::csl
