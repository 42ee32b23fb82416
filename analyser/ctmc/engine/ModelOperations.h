// One matrix pass over the chain without a solver around it: transition
// counts, exit rates and the size printout.
#pragma once

#include "analyser/ctmc/chain/FiniteCTMCModel.h"
#include "analyser/ctmc/chain/SubCTMCDescription.h"
#include "common/longint/LongInt.h"

namespace kelvor::ctmc {

// The state transitions of the chain: the stochastic ones out of the
// tangible states that are not absorbing, and those of the random switches.
vesk::aux::LongInt getNrStateTransitions(FiniteCTMCModel& chain);
// Those of the block's transitions from the block's states; backward
// counts the predecessors that lie in the index.
vesk::aux::LongInt getNrStateTransitions(FiniteCTMCModel& chain, const SubCTMCDescription& block, bool backward);

// "#States:", for nets with timeless or timed transitions the vanishing
// and tangible counts, and "#State Transitions:".
void printCTMCSize(FiniteCTMCModel& chain);
// The block's states, and the state transitions of the whole chain.
void printCTMCSize(FiniteCTMCModel& chain, const SubCTMCDescription& block);

// The exit rates of the tangible states under the stochastic transitions.
void printExitRates(FiniteCTMCModel& chain);

}  // namespace kelvor::ctmc
