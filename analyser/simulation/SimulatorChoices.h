// The choices of sim-algorithm that make the exact simulators of this
// module. The first call builds the simulation and keeps it; later calls
// hand out copies of it.
#pragma once

#include <memory>
#include <string>

#include "analyser/ctmc/chain/MarkovModel.h"
#include "analyser/options/SimulationGen.h"
#include "analyser/simulation/CompositionRejection.h"
#include "analyser/simulation/DiscreteEvent.h"
#include "analyser/simulation/Gillespie.h"
#include "analyser/simulation/NextReaction.h"
#include "analyser/simulation/Offline.h"
#include "analyser/simulation/Simulation.h"

namespace kelvor::options {

template <class Algorithm>
class CachingSimulationChoice : public SimulationGen<kelvor::ctmc::MarkovModel> {
 public:
  CachingSimulationChoice(const std::string& id, std::string desc) : SimulationGen(id), desc_(std::move(desc)) {}

  std::string getDesc() const override { return desc_; }

  // A failed first construction caches nothing. Once the cache is filled a
  // call only reads it, so several threads may ask for copies at once.
  std::shared_ptr<kelvor::simulation::Simulation_Base> getSimulationAlgorithm(
      kelvor::ctmc::MarkovModel& model, kelvor::simulation::SimulationOptions& options) override {
    if (!cachedSimulation) {
      cachedSimulation = std::make_shared<kelvor::simulation::Simulation<Algorithm>>(model, options);
      return cachedSimulation;
    }
    return std::shared_ptr<kelvor::simulation::Simulation_Base>(cachedSimulation->clone());
  }

 private:
  std::string desc_;
  std::shared_ptr<kelvor::simulation::Simulation_Base> cachedSimulation;
};

class GillespieSimulation : public CachingSimulationChoice<kelvor::simulation::Gillespie> {
 public:
  explicit GillespieSimulation(const std::string& id)
      : CachingSimulationChoice(id, "Exact stochastic simulation by direct method (multi threaded version)") {}
};

class NextReactionSimulation : public CachingSimulationChoice<kelvor::simulation::NextReaction> {
 public:
  explicit NextReactionSimulation(const std::string& id)
      : CachingSimulationChoice(id, "Exact stochastic simulation by next reaction method (multi threaded version)") {}
};

class CompositionRejectionSimulation : public CachingSimulationChoice<kelvor::simulation::CompositionRejection> {
 public:
  explicit CompositionRejectionSimulation(const std::string& id)
      : CachingSimulationChoice(id,
                                "Exact stochastic simulation by composition rejection method (multi threaded version)") {}
};

class DiscreteEventSimulation : public CachingSimulationChoice<kelvor::simulation::DiscreteEvent> {
 public:
  explicit DiscreteEventSimulation(const std::string& id)
      : CachingSimulationChoice(id, "Discrete event simulation (multi threaded version)") {}
};

// Every call builds a new engine over the trace file, read from its start.
class OfflineSimulation : public SimulationGen<kelvor::ctmc::MarkovModel> {
 public:
  explicit OfflineSimulation(const std::string& id) : SimulationGen(id) {}
  std::string getDesc() const override { return "Read simulation data from file"; }
  std::shared_ptr<kelvor::simulation::Simulation_Base> getSimulationAlgorithm(
      kelvor::ctmc::MarkovModel& model, kelvor::simulation::SimulationOptions& options) override {
    return std::make_shared<kelvor::simulation::Simulation<kelvor::simulation::Offline>>(model, options);
  }
};

}  // namespace kelvor::options
