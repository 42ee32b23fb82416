// Where an action-list element meets a node of its own variable
// (package-internal, shared by the firing workers).
#pragma once

#include "common/idd/ALEl.h"
#include "common/idd/Node.h"
#include "common/idd/Scratch.h"

namespace vesk::idd {

// Pushes onto f, as the interleaved list c0 b1 c1 ... bm cm, the children of
// n that e fires (not yet fired) over e's restricted partition: a leading 0
// below lo when lo > 0, the children of the intervals that meet [lo, hi)
// (never the last, unbounded one), and a closing 0. A SHIFT moves every
// bound; a positive shift puts [0, shift) -> 0 in front, and intervals that
// a negative shift moves wholly below 0 are dropped. Returns false, with f
// untouched, when e meets nothing of n.
// A bound moved beyond 2^32 - 1 raises vesk::exc::Exc.
bool pushFireRange(ScratchFrame& f, const Node& n, const ALEl& e);

}  // namespace vesk::idd
