// Negation, normalisation, negation pushing and simplification of
// interval state formulas. Each returns a new formula.
#pragma once

#include "common/formula/ILFormula.h"

namespace vesk::il {

ILFormula neg(const ILFormula& f);
// Only interval atoms, constants, negation, conjunction and disjunction.
ILFormula normalize(const ILFormula& f);
// Needs a normalised formula; negations end up only above interval atoms
// whose complement is not one interval.
ILFormula pushNeg(const ILFormula& f);
ILFormula simplify(const ILFormula& f);

}  // namespace vesk::il
