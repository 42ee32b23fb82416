/*
 * Hands a model's level layout to the process-wide extraction and computes the exit rates of all
 * levels in a single engine step. Both functions leave global state behind: the extraction
 * settings, which the SolverB destructor resets, and the diagonal pointer used by the kernels.
 */
#include "analyser/ctmc/solver/RewardLevels.h"

#include "analyser/ctmc/engine/Configurations.h"
#include "analyser/ctmc/engine/ModelOperations.h"
#include "analyser/ctmc/engine/Multiplication.h"
#include "analyser/ctmc/engine/TerminationCheck.h"
#include "analyser/sidd/ExtractionMULTI.h"

namespace kelvor::ctmc {

void publishLevels(const FiniteMarkovRewardModel& model, bool overwriteThreshold) {
  auto& multi = kelvor::sidd::ExtractionMULTI::getInstance();
  // These three are refreshed on every call, even when the threshold below is left alone.
  multi.copyCount = model.levels;
  multi.boundCopy = model.lowerLevel;
  multi.statesPerCopy = model.getStateIndex().getStateNr();
  // Without state rewards no transition leads to the next level.
  if (model.levelTransitions.empty() || (multi.thresholdSet && !overwriteThreshold)) return;
  const uint32_t first = model.levelTransitions.front();
  multi.thresholdSet = true;
  multi.transitionThreshold = first;
  // Only the first level transition is entered, mapped to itself.
  multi.rewardTransitions[first] = first;
}

template <class RS>
void fullExitRates(GenericSolver& engine, FiniteMarkovRewardModel& model, ComputationVectors::Vector& diag, bool quiet,
                   bool deleteCaches) {
  diag = 0.0;
  // A row sum needs no input distribution, so a one-entry vector fills that slot while diag takes
  // the output.
  ComputationVectors::Vector unread(1, true);
  unread = 0.0;
  ComputationVectors::Vector none(0, false);
  engine.solve<RS, NoDetectionCheck>(unread, diag, &model, none, none, none, 1, 1, quiet, false, nullptr, true,
                                     deleteCaches);
  printCTMCSize(model);
  // Stores the address, not the values: diag must outlive its use there, and a later inversion in
  // place shows through this pointer.
  MVE::diag = &diag;
}

template void fullExitRates<C22>(GenericSolver&, FiniteMarkovRewardModel&, ComputationVectors::Vector&, bool, bool);
template void fullExitRates<C23>(GenericSolver&, FiniteMarkovRewardModel&, ComputationVectors::Vector&, bool, bool);
template void fullExitRates<C26>(GenericSolver&, FiniteMarkovRewardModel&, ComputationVectors::Vector&, bool, bool);

}  // namespace kelvor::ctmc
