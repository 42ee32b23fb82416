// Interval-logic state formulas as sets of markings, over the variables of
// the package's dictionary.
#pragma once

#include "common/formula/ILFormula.h"
#include "common/idd/Idd.h"

namespace vesk::il {

// The markings that satisfy f. An unknown place name is listed on the error
// stream and raises vesk::exc::Exc "Faulty IL formula".
vesk::idd::Idd makeDD(const ILFormula& f);
// True when every place name of f is a variable of the dictionary; reports
// the unknown ones on the error stream.
bool checkVarNames(const ILFormula& f);
// The translation without the name check.
vesk::idd::Idd mkIdd(const ILFormula& f);

}  // namespace vesk::il
