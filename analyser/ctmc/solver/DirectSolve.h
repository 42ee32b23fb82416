// The limit of a linear-equation solver's iteration by elimination, for
// the systems of few unknowns that the iteration cannot bring to the
// printed digits (slow and stiff chains). The elimination keeps every
// pivot a sum of rates, never a difference, so stiff rates lose no digits.
// Chains with vanishing states are left to the iteration.
#pragma once

#include <cstdint>

#include "analyser/ctmc/chain/FiniteCTMCModel.h"

namespace kelvor::ctmc {

// The largest number of unknowns solved by elimination.
constexpr uint64_t kDirectUnknowns = 1000;

// The unknowns of a steady state: the states the start vector puts mass
// on; of a linear system: the states with an exit rate (inverted diagonal
// not 0). 0 where the chain has vanishing states.
uint64_t steadyStateUnknowns(const FiniteCTMCModel& chain, const ProbVector& start);
uint64_t linearSystemUnknowns(const FiniteCTMCModel& chain, const ProbVector& inverseDiag);

// x Q = 0 over the states x puts mass on, with x's sum; false, x kept, when
// those states are no closed class of the chain.
bool solveSteadyStateDirectly(FiniteCTMCModel& chain, ProbVector& x);
// x = D^-1 R x + b on the states with an exit rate, x = b elsewhere; false,
// x kept, when some of them cannot leave the unknowns.
bool solveLinearSystemDirectly(FiniteCTMCModel& chain, const ProbVector& inverseDiag, const ProbVector& b,
                               ProbVector& x);

}  // namespace kelvor::ctmc
