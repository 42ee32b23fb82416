// Negation, normalisation into the operators the checker evaluates,
// simplification and the syntactic tests of CTL formulas.
#pragma once

#include "analyser/ctl/CTLFormula.h"

namespace kelvor::ctl {

template <class Atom>
CTLFormula<Atom> neg(const CTLFormula<Atom>& f);
// Leaves only atoms, comparisons, negation, conjunction, disjunction, EX,
// E [x U y], EG, the existential release and the forward operators.
template <class Atom>
CTLFormula<Atom> normalize(const CTLFormula<Atom>& f);
template <class Atom>
CTLFormula<Atom> remRedundantNeg(const CTLFormula<Atom>& f);
template <class Atom>
CTLFormula<Atom> simplify_(const CTLFormula<Atom>& f);
template <class Atom>
CTLFormula<Atom> simplify(const CTLFormula<Atom>& f);
// Whether x is implied by y; nodes are equal only when they are the same.
template <class Atom>
bool isImpliedBy(const CTLFormula<Atom>& x, const CTLFormula<Atom>& y);
template <class Atom>
bool hasFwdOp(const CTLFormula<Atom>& f);

#define KELVOR_CTL_TRANSFORMATIONS(EXT, Atom)                                      \
  EXT template CTLFormula<Atom> neg(const CTLFormula<Atom>&);                      \
  EXT template CTLFormula<Atom> normalize(const CTLFormula<Atom>&);                \
  EXT template CTLFormula<Atom> remRedundantNeg(const CTLFormula<Atom>&);          \
  EXT template CTLFormula<Atom> simplify_(const CTLFormula<Atom>&);                \
  EXT template CTLFormula<Atom> simplify(const CTLFormula<Atom>&);                 \
  EXT template bool isImpliedBy(const CTLFormula<Atom>&, const CTLFormula<Atom>&); \
  EXT template bool hasFwdOp(const CTLFormula<Atom>&);

KELVOR_CTL_TRANSFORMATIONS(extern, vesk::il::ILFormula)
KELVOR_CTL_TRANSFORMATIONS(extern, vesk::bl::BLFormula)

}  // namespace kelvor::ctl
