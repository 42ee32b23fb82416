// Questions about the shape of a set: bounded, a single marking, how many
// nodes.
#pragma once

#include <cstdint>

#include "common/idd/Idd.h"

namespace vesk::idd {

// True when no node has a non-empty last interval and every variable has at
// least one node.
bool isBounded(const Idd& s);
// True when s holds exactly one marking and has a node on every level.
bool isSingleState(const Idd& s);
// The inner nodes reachable from the root; 0 for the terminals.
uint32_t getNodeNr(const Idd& s);

}  // namespace vesk::idd
