// Building a simulation before any run, on rings of 1,000 and 10,000
// transitions: "setup/model" reads the net and makes its Markov model (the
// rates parsed and bound), "setup/ring" makes the simulation's records
// (folded arcs, rates, dependants) and one stepping object over a model
// made once outside the loop. Both should grow linearly with the ring.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "analyser/simulation/Gillespie.h"
#include "analyser/simulation/Simulation.h"
#include "bench/simulation/SimNet.h"
#include "tests/support/SimulationOptionSet.h"

namespace {

void countTransitions(benchmark::State& state, uint64_t transitions) {
  state.counters["transitions_per_s"] =
      benchmark::Counter(static_cast<double>(transitions), benchmark::Counter::kIsRate);
}

void model(benchmark::State& state) {
  const auto n = static_cast<unsigned>(state.range(0));
  const std::string andl = kelvor::bench::ringNet(n);
  kelvor::bench::CapturedStdout out("sim-setup-model");
  uint64_t transitions = 0;
  for (auto _ : state) {
    kelvor::bench::SimNet net(andl, "setup" + std::to_string(n));
    transitions += net.model->getTrOrder().size();
  }
  countTransitions(state, transitions);
}

void records(benchmark::State& state) {
  const auto n = static_cast<unsigned>(state.range(0));
  kelvor::bench::CapturedStdout out("sim-setup-records");
  kelvor::bench::SimNet net(kelvor::bench::ringNet(n), "setup" + std::to_string(n));
  kelvor::test::SimOptionSet settings;
  settings.simRuns.setValue(1);
  settings.simStop.setValue(1.0);
  settings.splitInterval.setValue("10");
  uint64_t transitions = 0;
  for (auto _ : state) {
    std::srand(1);
    kelvor::simulation::Simulation<kelvor::simulation::Gillespie> sim(*net.model, settings.record);
    sim.getStepAlgorithm();
    transitions += sim.getTransitions().size();
  }
  countTransitions(state, transitions);
}

BENCHMARK(model)->Name("setup/model")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(records)->Name("setup/ring")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
