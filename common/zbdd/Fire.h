// Firing a transition, given as an action list, on a whole set of markings.
// Each returns a counted handle; a full table is collected once and the
// step run again. Firing that would put a second token on a marked place
// raises BoundedExc "net is not 1-bounded!".
#pragma once

#include "common/zbdd/ALEl.h"
#include "common/zbdd/Zbdd.h"

namespace vesk::zbdd {

// The markings reached from S by firing the transition once.
Zbdd fireAL(const Zbdd& s, const ActionList* al);
// b united with fireAL(a, al).
Zbdd fireUnioAL(const Zbdd& a, const Zbdd& b, const ActionList* al);
// S united with fireAL(S, al): one step, not a fixpoint.
Zbdd fireFixpAL(const Zbdd& s, const ActionList* al);

}  // namespace vesk::zbdd
