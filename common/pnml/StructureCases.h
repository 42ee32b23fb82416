// Nets, pages, places, transitions, arcs, units and their containers.
#pragma once

#include "common/pnml/ElementCases.h"

namespace vesk::pnml {

void addStructureCases(ElementCases& cases);

}  // namespace vesk::pnml
