// The simulative CSL check of the stochastic variant: the Markov model of
// the net and the chosen simulator under the coordinating checker.
#include <iostream>

#include "analyser/csl/sim/SimulativeCslModelChecker.h"
#include "analyser/ctmc/chain/MarkovModel.h"
#include "analyser/process/IddRSBased.h"

namespace kelvor::process {

void IddRSBased::modelCheckingCSLSimulative(kelvor::simulation::SimulationOptions& options) {
  kelvor::ctmc::MarkovModel model(*net_, *plOrder_, *trOrder_, *builder_);
  const auto element = simAlgorithm_.getValue();
  kelvor::csl::SimulativeCslModelChecker<kelvor::ctmc::MarkovModel, vesk::il::ILFormula> checker(
      model, options, *element, std::cout, -1);
  checker.check(cslFormulas_, rewards_);
}

}  // namespace kelvor::process
