// A set of markings as text: one line per path to the terminal 1, each line
// a box of markings, "x = v" or "x = [l-u)" per variable, joined by " & ".
// Variables that the path skips or that are 0 are left out; last
// (unbounded) intervals are not printed.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "common/idd/Idd.h"

namespace vesk::idd {

// "()" for the empty set. Stops with a warning once `limit` lines are out
// (0: no limit). Always ends with one more line end. Polls the Ctrl-C flag
// and the run-time limit while walking.
void printStates(const Idd& s, std::ostream& os, uint32_t limit);

}  // namespace vesk::idd
