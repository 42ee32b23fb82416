// Complement of a set of markings.
#pragma once

#include "common/idd/Idd.h"

namespace vesk::idd {

// Every marking (each variable any natural number) that a does not hold. The result's root is counted; a full table is
// collected once and the operation run again.
Idd neg(const Idd& a);

}  // namespace vesk::idd
