// The single-variable operations. Each returns a counted handle; a full
// table is collected once and the operation run again.
#pragma once

#include <cstdint>

#include "common/zbdd/Zbdd.h"

namespace vesk::zbdd {

// The markings of a in which var is 0.
Zbdd subset0(const Zbdd& a, uint32_t var);
// The markings of a in which var is 1, each with var set to 0.
Zbdd subset1(const Zbdd& a, uint32_t var);
// Every marking of a with the value of var flipped.
Zbdd change(const Zbdd& a, uint32_t var);

}  // namespace vesk::zbdd
