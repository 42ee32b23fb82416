// One marking of a set.
#pragma once

#include "common/idd/Idd.h"

namespace vesk::idd {

// The marking of s that is smallest in the order of the levels (at every
// level the smallest value that leads on), as a set with a node on every
// level; the empty set for the empty set.
Idd pickState(const Idd& s);

}  // namespace vesk::idd
