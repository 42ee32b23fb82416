// The largest token sum of a marking of a set.
#pragma once

#include <vector>

#include "common/idd/Idd.h"
#include "common/longint/LongInt.h"

namespace vesk::idd {

// The largest sum of all variables' values over the markings of s; 0 for
// the empty set. A non-empty last interval raises vesk::exc::Exc "unbounded
// place met in getMaxState\n".
vesk::aux::LongInt getMaxState(const Idd& s);
// The same over the variables whose mask entry is true (one per variable);
// the others still have to be bounded.
vesk::aux::LongInt getMaxState(const Idd& s, const std::vector<bool>& mask);

}  // namespace vesk::idd
