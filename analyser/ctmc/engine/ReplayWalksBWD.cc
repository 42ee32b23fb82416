/*
 * Expands the replay walk for one configuration, BuildALLBWDMV, over the whole matrix.
 */
#include "analyser/ctmc/chain/FiniteCTMCModel.h"
#include "analyser/ctmc/engine/ReplayWalks.h"
#include "analyser/sidd/TraverseStateTransitions.h"

KELVOR_CTMC_REPLAY_WALK(, kelvor::ctmc::WholeMatrixReplay<kelvor::sidd::BuildALLBWDMV>)
