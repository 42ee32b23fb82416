// Choices of the option sim-algorithm: factories of simulations. The
// simulations belong to a higher module, so the choices themselves are
// defined there (the simulation module).
#pragma once

#include <memory>

#include "analyser/options/ChoiceElement.h"

namespace kelvor::simulation {
class Simulation_Base;
struct SimulationOptions;
}  // namespace kelvor::simulation

namespace kelvor::options {

template <class MarkovModel_>
class SimulationGen : public ChoiceElement {
 public:
  using ChoiceElement::ChoiceElement;

  // The first call builds a simulation of the model under the options and
  // keeps it; every later call returns a copy of that one (model and
  // options are then not read), owned by the caller alone.
  virtual std::shared_ptr<kelvor::simulation::Simulation_Base> getSimulationAlgorithm(
      MarkovModel_& model, kelvor::simulation::SimulationOptions& options) = 0;
};

}  // namespace kelvor::options
