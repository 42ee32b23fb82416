// The image of a set of markings under the action list of one transition.
//
// Made for bounded sets: every variable has a largest value, and every path
// visits every level down to the list's variables. A path that skips a
// variable of the list raises vesk::exc::Exc "unbounded place met in
// fireAL\n". Results are counted handles; a full table is collected once and
// the operation run again.
#pragma once

#include "common/idd/ALEl.h"
#include "common/idd/Idd.h"

namespace vesk::idd {

// Every marking that firing the transition yields from a marking of s that
// enables it.
Idd fireAL(const Idd& s, const ActionList* al);

// The image of s intersected with lim.
Idd fireStatesLim(const Idd& s, const Idd& lim, const ActionList* al);

}  // namespace vesk::idd
