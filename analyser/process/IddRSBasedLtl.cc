// Simulative PLTLc checking: the formulas of the LTL file checked on runs
// of the net's Markov model.
#include <iostream>

#include "analyser/ctmc/chain/MarkovModel.h"
#include "analyser/ltl/checker/SimulativeLtlModelChecker.h"
#include "analyser/process/IddRSBased.h"

namespace kelvor::process {

void IddRSBased::modelCheckingLTLSimulative(kelvor::simulation::SimulationOptions& options) {
  kelvor::ctmc::MarkovModel model(*net_, *plOrder_, *trOrder_, *builder_);
  kelvor::ltl::SimulativeLtlModelChecker<kelvor::ctmc::MarkovModel, vesk::il::ILFormula> checker(
      model, options, simAlgorithm_.getValue(), std::cout, memoryDD_.getValue()->params);
  checker.check(ltlFormulas_);
}

}  // namespace kelvor::process
