// Difference of two sets of markings.
#pragma once

#include "common/idd/Idd.h"

namespace vesk::idd {

// The markings of a that b does not hold. The result's root is counted; a full table is collected once and the
// operation run again.
Idd diff(const Idd& a, const Idd& b);

}  // namespace vesk::idd
