// The fixpoint of one transition: the smallest superset of a set of
// markings that is closed under firing the transition, as saturation uses
// it. The loop runs inside the package, at the level of the list's first
// variable, separately below every node there; the levels above are kept.
//
// Made for bounded sets, like fireAL; a path that skips the list's first
// variable raises vesk::exc::Exc "unbounded place met in fireFixpAL: ...".
// The loop polls the Ctrl-C flag and the run-time limit between its
// iterations (InterruptExc, TimeoutExc).
#pragma once

#include "common/idd/ALEl.h"
#include "common/idd/Idd.h"

namespace vesk::idd {

Idd fireFixpAL(const Idd& s, const ActionList* al);

}  // namespace vesk::idd
