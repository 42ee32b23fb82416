// The reader of boolean state formulas from files and strings. Every
// failure raises: Exc for a file that cannot be opened, ParseExc for
// syntax and scanner errors.
#pragma once

#include "common/formula/BLFormula.h"

namespace vesk::bl {

BLFormula parseBLFile(const char* path);
BLFormula parseBLStr(const char* text);

}  // namespace vesk::bl
