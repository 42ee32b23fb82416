// Union, intersection, difference and complement of sets of markings. Each
// returns a counted handle; a full table is collected once and the
// operation run again.
#pragma once

#include "common/zbdd/Zbdd.h"

namespace vesk::zbdd {

Zbdd unio(const Zbdd& a, const Zbdd& b);
Zbdd intsec(const Zbdd& a, const Zbdd& b);
// The markings of a that are not in b.
Zbdd diff(const Zbdd& a, const Zbdd& b);
// The complement within all markings of the variables.
Zbdd neg(const Zbdd& a);

}  // namespace vesk::zbdd
