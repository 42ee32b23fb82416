// The approximative CSL check of the stochastic variant: the Markov model
// of the net under fast adaptive uniformization, one computation per formula.
#include <iostream>

#include "analyser/csl/sim/ApproximativeCslModelChecker.h"
#include "analyser/ctmc/chain/MarkovModel.h"
#include "analyser/process/IddRSBased.h"

namespace kelvor::process {

void IddRSBased::modelCheckingCSLApproximative(kelvor::simulation::SimulationOptions& options) {
  kelvor::ctmc::MarkovModel model(*net_, *plOrder_, *trOrder_, *builder_);
  kelvor::csl::ApproximativeCslModelChecker<kelvor::ctmc::MarkovModel, vesk::il::ILFormula> checker(model, options,
                                                                                                    std::cout);
  checker.check(cslFormulas_);
}

}  // namespace kelvor::process
