// The state formula operations the temporal rewrites use, by atom type.
#pragma once

#include "common/formula/BLFormula.h"
#include "common/formula/BLTransformations.h"
#include "common/formula/ILFormula.h"
#include "common/formula/ILTransformations.h"

namespace vesk::formula::temporal::atom_ops {

// The rewrites call these qualified, as in atom_ops::neg(f.getAtomic()), so the argument's type
// alone picks the state logic and the rewrites' own neg and simplify stay out of the lookup.
inline vesk::il::ILFormula neg(const vesk::il::ILFormula& a) { return vesk::il::neg(a); }
inline vesk::il::ILFormula normalize(const vesk::il::ILFormula& a) { return vesk::il::normalize(a); }
inline vesk::il::ILFormula simplify(const vesk::il::ILFormula& a) { return vesk::il::simplify(a); }

// These keep the names and signatures of the ILFormula set, so one rewrite template compiles over
// either atom type.
inline vesk::bl::BLFormula neg(const vesk::bl::BLFormula& a) { return vesk::bl::neg(a); }
inline vesk::bl::BLFormula normalize(const vesk::bl::BLFormula& a) { return vesk::bl::normalize(a); }
inline vesk::bl::BLFormula simplify(const vesk::bl::BLFormula& a) { return vesk::bl::simplify(a); }

}  // namespace vesk::formula::temporal::atom_ops
