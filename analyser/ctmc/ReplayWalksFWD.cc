/*
 * Expands the replay-walk macro for the three FWD whole-matrix builds, RS, MV and MVE, with an
 * empty first argument.
 */
#include "analyser/ctmc/FiniteCTMCModel.h"
#include "analyser/ctmc/ReplayWalks.h"
#include "analyser/sidd/TraverseStateTransitions.h"

KELVOR_CTMC_REPLAY_WALK(, kelvor::ctmc::WholeMatrixReplay<kelvor::sidd::BuildALLFWDRS>)
KELVOR_CTMC_REPLAY_WALK(, kelvor::ctmc::WholeMatrixReplay<kelvor::sidd::BuildALLFWDMV>)
KELVOR_CTMC_REPLAY_WALK(, kelvor::ctmc::WholeMatrixReplay<kelvor::sidd::BuildALLFWDMVE>)
