// Intersection of two sets of markings.
#pragma once

#include "common/idd/Idd.h"

namespace vesk::idd {

// The markings in both a and b. The result's root is counted; a full table is collected once and the
// operation run again.
Idd intsec(const Idd& a, const Idd& b);

}  // namespace vesk::idd
