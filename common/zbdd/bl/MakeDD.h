// Boolean state formulas over place names as sets of markings: a variable
// holds in a marking when its place is marked. Both functions work against
// the variable dictionary of the set-up package.
#pragma once

#include "common/formula/BLFormula.h"
#include "common/zbdd/Zbdd.h"

namespace vesk::bl {

// True when every variable of f names a place; the unknown names are
// written to the error stream.
bool checkVarNames(const BLFormula& f);
// The markings that satisfy f; unknown names throw "Faulty IL formula"
// after being listed. f is expected in normal form (no implications or
// equivalences; those give the empty set).
vesk::zbdd::Zbdd makeDD(const BLFormula& f);
// The translation without the name check.
vesk::zbdd::Zbdd mkZbdd(const BLFormula& f);

}  // namespace vesk::bl
