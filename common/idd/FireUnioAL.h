// A set united with the image of another set under an action list, in one
// pass over both.
//
// Made for bounded sets, like fireAL; a path of the fired set that skips a
// variable of the list raises vesk::exc::Exc with a text that begins
// "unbounded place met in fireUnio".
#pragma once

#include "common/idd/ALEl.h"
#include "common/idd/Idd.h"

namespace vesk::idd {

// r united with fireAL(s, al).
Idd fireUnioAL(const Idd& s, const Idd& r, const ActionList* al);

}  // namespace vesk::idd
