// The compute walks of the in-place sweeps.
#include "analyser/ctmc/chain/FiniteCTMCModel.h"
#include "analyser/ctmc/engine/ReplayWalks.h"
#include "analyser/sidd/TraverseStateTransitions.h"

KELVOR_CTMC_REPLAY_WALK(, kelvor::ctmc::C14)
KELVOR_CTMC_REPLAY_WALK(, kelvor::ctmc::C15)
KELVOR_CTMC_REPLAY_WALK(, kelvor::ctmc::C17)
KELVOR_CTMC_REPLAY_WALK(, kelvor::ctmc::C18)
