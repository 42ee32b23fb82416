// The largest value of every variable over a set; all ones stands for oo
// (a variable that is unbounded somewhere, or that has no node at all).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "common/idd/Idd.h"

namespace vesk::idd {

// The largest of the variables' largest values, oo winning.
uint32_t getMaxVal(const Idd& s);
std::vector<uint32_t> getMaxVals(const Idd& s);
// Per variable in order: its name, " ", then "oo" or the value, and a line end.
void writeMaxVals(std::ostream& os, const Idd& s);

}  // namespace vesk::idd
