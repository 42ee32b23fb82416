// The simulation tests' kit: a net from ANDL text or from the net API, its
// Markov model, the simulation options as the driver registers them, and
// the statistics the closed forms are compared with.
#pragma once

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/ctmc/ChainNets.h"
#include <gtest/gtest.h>

#include "analyser/simulation/CompositionRejection.h"
#include "analyser/simulation/Gillespie.h"
#include "analyser/simulation/NextReaction.h"
#include "analyser/simulation/Simulation.h"
#include "analyser/simulation/SimulationOptions.h"
#include "support/SimulationOptionSet.h"

namespace kelvor::test {

// Two-sided 99.9 % quantile of the standard normal distribution.
inline constexpr double kZ = 3.2905267314919255;

using Sim = kelvor::simulation::Simulation<kelvor::simulation::Gillespie>;
// The exact methods: each must meet every closed form the direct method meets.
using ExactAlgorithms = testing::Types<kelvor::simulation::Gillespie, kelvor::simulation::NextReaction,
                                       kelvor::simulation::CompositionRejection>;

// Per row and column: the sample mean and standard deviation over R runs.
struct Stats {
  std::vector<std::vector<double>> mean, sd;
};
inline Stats stats(const kelvor::simulation::Matrix& sums, const kelvor::simulation::Matrix& squares, double R) {
  Stats s;
  for (size_t r = 0; r < sums.size(); ++r) {
    s.mean.emplace_back();
    s.sd.emplace_back();
    for (size_t i = 0; i < sums[r].size(); ++i) {
      s.mean[r].push_back(sums[r][i] / R);
      s.sd[r].push_back(std::sqrt(std::max(0.0, (squares[r][i] - sums[r][i] * sums[r][i] / R) / (R - 1))));
    }
  }
  return s;
}

// The tolerance of a mean of R samples with that standard deviation; a
// little slack for a column that never varied.
inline double tolerance(double sd, double R) { return kZ * sd / std::sqrt(R) + 1e-9; }

// A plain simulation of the model, started after srand(seed).
template <class Algorithm>
struct SimulatedWith {
  SimOptionSet options;
  std::unique_ptr<kelvor::simulation::Simulation<Algorithm>> sim;
  SimulatedWith(kelvor::ctmc::MarkovModel& model, int runs, double stop, const std::string& split, int threads,
            unsigned seed) {
    options.set(runs, stop, split, threads);
    std::srand(seed);
    sim = std::make_unique<kelvor::simulation::Simulation<Algorithm>>(model, options.record);
    sim->start();
  }
  Stats stats() const {
    return kelvor::test::stats(sim->getMarkingSums(), sim->getMarkingSquares(), options.simRuns.getValue());
  }
};
using Simulated = SimulatedWith<kelvor::simulation::Gillespie>;

// A simulation for stepping through next, with a single run up to stop.
template <class Algorithm>
struct Stepped {
  ChainKit kit;
  std::unique_ptr<kelvor::ctmc::MarkovModel> model;
  SimOptionSet options;
  std::unique_ptr<kelvor::simulation::Simulation<Algorithm>> sim;
  explicit Stepped(const std::string& andl, double stop = 1) : kit(andl), model(kit.model()) {
    options.set(1, stop, "");
    sim = std::make_unique<kelvor::simulation::Simulation<Algorithm>>(*model, options.record);
  }
  // The stepping object, made (and seeded) on the first call.
  Algorithm& probe() { return sim->getStepAlgorithm(); }
};

// Stepped, seeded with seed and restarted once.
template <class Algorithm>
struct Restarted : Stepped<Algorithm> {
  explicit Restarted(const std::string& andl, unsigned seed = 5) : Stepped<Algorithm>(andl, 1e300) {
    std::srand(seed);
    this->sim->next(true);
  }
};

// A file of the source tree.
inline std::string sourceFile(const std::string& relative) {
  const char* root = std::getenv("KELVOR_SOURCE_DIR");
  std::ifstream in(std::string(root != nullptr ? root : ".") + "/" + relative);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The index of a place or transition of the kit's net by name.
inline uint32_t placeIdx(const ChainKit& kit, const std::string& name) { return kit.net.p(name)->getIdx(); }
inline uint32_t transIdx(const ChainKit& kit, const std::string& name) {
  const auto& ts = kit.net.net->getTrans();
  for (uint32_t i = 0; i < ts.size(); ++i)
    if (ts[i]->getName() == name) return i;
  return 4294967295u;
}

}  // namespace kelvor::test
