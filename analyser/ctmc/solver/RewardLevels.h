// What the solvers over reward levels share: publishing a reward-level
// model's level layout to the multi-level extraction, and the exit rates of
// every level and state.
#pragma once

#include "analyser/ctmc/chain/FiniteMarkovRewardModel.h"
#include "analyser/ctmc/engine/GenericSolver.h"
#include "analyser/ctmc/solver/ComputationVectors.h"

namespace kelvor::ctmc {

// Copy count, lower level, states per copy and, when the model has reward
// transitions, its first one as the threshold: always with
// overwriteThreshold, else only when none is set.
void publishLevels(const FiniteMarkovRewardModel& model, bool overwriteThreshold);

// The exit rate of every (level, state) entry into diag through the row-sum
// configuration RS, then published to the embedded kernels.
template <class RS>
void fullExitRates(GenericSolver& engine, FiniteMarkovRewardModel& model, ComputationVectors::Vector& diag, bool quiet,
                   bool deleteCaches);

}  // namespace kelvor::ctmc
