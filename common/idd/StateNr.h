// The number of markings of a set.
#pragma once

#include "common/idd/Idd.h"
#include "common/longint/LongInt.h"

namespace vesk::idd {

// A level that a path skips counts as one value. A non-empty last interval
// (infinitely many values) raises vesk::exc::Exc "unbounded place met in
// getStateNr\n". Results are cached per node until the next collection.
vesk::aux::LongInt getStateNr(const Idd& s);

}  // namespace vesk::idd
