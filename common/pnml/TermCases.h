// Declarations, sorts and terms of symmetric nets, as texts of the coloured
// net notation (a multiplicity and a colour joined by the grave accent).
#pragma once

#include "common/pnml/ElementCases.h"

namespace vesk::pnml {

void addTermCases(ElementCases& cases);

}  // namespace vesk::pnml
