// Negation, normalisation, negation pushing and simplification of boolean
// state formulas. Each returns a new formula.
#pragma once

#include "common/formula/BLFormula.h"

namespace vesk::bl {

BLFormula neg(const BLFormula& f);
// Only constants, variables, negation, conjunction and disjunction.
BLFormula normalize(const BLFormula& f);
// Needs a normalised formula; negations end up only above variables.
BLFormula pushNeg(const BLFormula& f);
BLFormula simplify(const BLFormula& f);

}  // namespace vesk::bl
