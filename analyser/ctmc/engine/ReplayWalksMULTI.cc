// The compute walks of the multi-copy configurations.
#include "analyser/ctmc/chain/FiniteCTMCModel.h"
#include "analyser/ctmc/engine/ReplayWalks.h"
#include "analyser/sidd/TraverseStateTransitions.h"

// One expansion per build policy, each wrapped in WholeMatrixReplay and with the macro's first
// argument left empty; the lines differ in nothing but that policy.
KELVOR_CTMC_REPLAY_WALK(, kelvor::ctmc::WholeMatrixReplay<kelvor::sidd::BuildMULTIFWDRS>)
KELVOR_CTMC_REPLAY_WALK(, kelvor::ctmc::WholeMatrixReplay<kelvor::sidd::BuildMULTIFWDMV>)
KELVOR_CTMC_REPLAY_WALK(, kelvor::ctmc::WholeMatrixReplay<kelvor::sidd::BuildMULTIFWDMVE>)
KELVOR_CTMC_REPLAY_WALK(, kelvor::ctmc::WholeMatrixReplay<kelvor::sidd::BuildMULTIBWDMV>)
