// Negation, normal form, simplification and the syntactic tests of LTL
// formulas. Every rewrite makes new nodes and leaves its input as it was.
#pragma once

#include "analyser/ltl/LTLFormula.h"

namespace kelvor::ltl {

template <class Atom>
LTLFormula<Atom> neg(const LTLFormula<Atom>& f);
// Folds globally into not-eventually-not; atoms and the other connectives
// stay as they are.
template <class Atom>
LTLFormula<Atom> normalize(const LTLFormula<Atom>& f);
template <class Atom>
LTLFormula<Atom> remRedundantNeg(const LTLFormula<Atom>& f);
template <class Atom>
LTLFormula<Atom> simplify_(const LTLFormula<Atom>& f);
template <class Atom>
LTLFormula<Atom> simplify(const LTLFormula<Atom>& f);
// Whether x is implied by y; nodes are equal only when they are the same.
template <class Atom>
bool isImpliedBy(const LTLFormula<Atom>& x, const LTLFormula<Atom>& y);
template <class Atom>
bool hasFwdOp(const LTLFormula<Atom>& f);

#define KELVOR_LTL_TRANSFORMATIONS(EXT, Atom)                                      \
  EXT template LTLFormula<Atom> neg(const LTLFormula<Atom>&);                      \
  EXT template LTLFormula<Atom> normalize(const LTLFormula<Atom>&);                \
  EXT template LTLFormula<Atom> remRedundantNeg(const LTLFormula<Atom>&);          \
  EXT template LTLFormula<Atom> simplify_(const LTLFormula<Atom>&);                \
  EXT template LTLFormula<Atom> simplify(const LTLFormula<Atom>&);                 \
  EXT template bool isImpliedBy(const LTLFormula<Atom>&, const LTLFormula<Atom>&); \
  EXT template bool hasFwdOp(const LTLFormula<Atom>&);

KELVOR_LTL_TRANSFORMATIONS(extern, vesk::il::ILFormula)

}  // namespace kelvor::ltl
