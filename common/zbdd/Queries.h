// What the analyses ask of a set of markings: counts, the largest number of
// marked places, single markings, the places that can be marked at all.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "common/longint/LongInt.h"
#include "common/zbdd/Zbdd.h"

namespace vesk::zbdd {

// The number of markings.
vesk::aux::LongInt getStateNr(const Zbdd& s);
// The largest number of variables that are 1 in one marking, over all
// variables or only those whose mask bit is set (one bit per variable).
vesk::aux::LongInt getMaxState(const Zbdd& s);
vesk::aux::LongInt getMaxState(const Zbdd& s, const std::vector<bool>& mask);
// Exactly one marking.
bool isSingleState(const Zbdd& s);
// The lexicographically smallest marking (0 before 1, variable 0 first) as
// a set of its own; the empty set for the empty set.
Zbdd pickState(const Zbdd& s);
// 1-bounded by construction.
inline bool isBounded(const Zbdd&) { return true; }
// Some marking marks some place.
bool getMaxVal(const Zbdd& s);
// Bit i: some marking marks variable i.
std::vector<bool> getMaxVals(const Zbdd& s);
// Per variable: its name, a blank, "1" or "0", and a line end.
void writeMaxVals(std::ostream& os, const Zbdd& s);
// Inner nodes reachable from the root.
uint32_t getNodeNr(const Zbdd& s);

}  // namespace vesk::zbdd
