// Trace generation of the stochastic variant: the observed reward
// structures along simulated or replayed runs, into export-results.
#include <iostream>
#include <string>
#include <vector>

#include "analyser/ctmc/chain/MarkovModel.h"
#include "analyser/process/IddRSBased.h"
#include "analyser/simulation/SimulationOptions.h"
#include "analyser/simulation/TraceGeneration.h"
#include "common/formula/ILFormula.h"

namespace kelvor::process {

void IddRSBased::traceGeneration(kelvor::simulation::SimulationOptions& options) {
  kelvor::ctmc::MarkovModel model(*net_, *plOrder_, *trOrder_, *builder_);
  std::vector<std::string> names;
  for (const std::string& name : selectRewards(observe_.getValue()))
    if (rewards_.count(name) != 0) names.push_back(name);
  kelvor::simulation::TraceGeneration<kelvor::ctmc::MarkovModel, vesk::il::ILFormula> generation(
      model, options, *simAlgorithm_.getValue(), std::cout, -1, rewards_);
  generation.start(names);
}

}  // namespace kelvor::process
