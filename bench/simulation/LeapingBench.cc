// The approximate engines. Tau ("3") and delta ("4") leaping against the
// direct method ("1") on decay of 10^6 tokens at 0.1 per token up to time
// 10 (delta 0.1): seconds per run. Explicit fast adaptive uniformization
// ("99") on the Kanban system with N = 3 up to time 10: active and
// explored states, seconds, heap peak and the probability lost by pruning.
// The engines' text goes to a file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "analyser/simulation/DeltaLeaping.h"
#include "analyser/simulation/ExplicitFAU.h"
#include "analyser/simulation/Gillespie.h"
#include "analyser/simulation/Simulation.h"
#include "analyser/simulation/TauLeaping.h"
#include "bench/ctmc/KanbanChain.h"
#include "bench/simulation/SimNet.h"
#include "bench/support/HeapCounter.h"
#include "tests/support/SimulationOptionSet.h"

namespace {

using kelvor::bench::SimNet;

// At rate 0.1 * A about 10^6 * (1 - e^-1), some 632,000 tokens, are gone by time 10, so a method
// that fires one transition per step needs about that many steps a run.
const char* const kDecay = "spn [decay] { places: A = 1000000; transitions: d : [A >= 1] : [A - 1] : 0.1 * A; }";

// A function-local static, because decay hands the registry its address, which has to stay valid
// after decay returns.
kelvor::options::BasicOption<double>& deltaOption() {
  static kelvor::options::BasicOption<double> delta{"sim-delta", "", 1.0, ""};
  return delta;
}

template <class Algorithm>
void decay(benchmark::State& state, const char* method) {
  const int runs = 4;
  kelvor::bench::CapturedStdout out(std::string("leap-") + method);
  double seconds = 0;
  uint64_t starts = 0;
  SimNet net(kDecay, "decay1e6");
  auto& registry = kelvor::bench::chainOptions().registry;
  // getOption throws for an unknown name, which serves as the test here. The body is entered for
  // three methods, and again while the library settles on an iteration count, so the option is
  // registered only when it is absent.
  try {
    registry.getOption("sim-delta");
  } catch (const vesk::exc::Exc&) {
    registry.registerOption(&deltaOption());
  }
  deltaOption().setValue(0.1);
  kelvor::test::SimOptionSet settings;
  settings.set(runs, 10, "10");
  for (auto _ : state) {
    std::srand(1);
    kelvor::simulation::Simulation<Algorithm> sim(*net.model, settings.record);
    // The clock starts after the simulation is built, so the seconds cover the runs alone.
    const auto begin = std::chrono::steady_clock::now();
    sim.start();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    ++starts;
  }
  // One start makes all 4 runs, so 3 starts divide the seconds by 12.
  state.counters["seconds_per_run"] = seconds / static_cast<double>(starts * runs);
}

// Copies the whole file, line ends included; a file that cannot be opened gives an empty string.
std::string kanbanText(int n) {
  std::ifstream in(kelvor::bench::kanbanFile(n, "fau_"));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the uniformization by calling start on the step algorithm itself, not on the simulation
// holding it. The seconds are averaged over the iterations and the peak is their maximum, while
// the state counts and the lost probability are those of the last iteration.
void fauKanban(benchmark::State& state) {
  kelvor::bench::CapturedStdout out("fau-kanban3");
  SimNet net(kanbanText(3), "kanban3");
  kelvor::test::SimOptionSet settings;
  settings.set(1, 10, "10");
  double seconds = 0, lost = 0, states = 0, maxStates = 0;
  long peak = 0;
  uint64_t starts = 0;
  for (auto _ : state) {
    // The peak restarts from the bytes already live, so peak_MB includes the net and model built
    // before the loop as well as the simulation built next.
    kelvor::bench::heapStartPeak();
    kelvor::simulation::Simulation<kelvor::simulation::ExplicitFAU> sim(*net.model, settings.record);
    kelvor::simulation::ExplicitFAU& fau = sim.getStepAlgorithm();
    const auto begin = std::chrono::steady_clock::now();
    fau.start(1);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    peak = std::max(peak, kelvor::bench::heapPeak());
    lost = fau.getLostProbability();
    states = static_cast<double>(fau.getStates().activeCount());
    maxStates = static_cast<double>(fau.getStates().highWater());
    ++starts;
  }
  state.counters["states"] = states;
  state.counters["max_states"] = maxStates;
  state.counters["seconds"] = seconds / static_cast<double>(starts);
  state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["lost_probability"] = lost;
}

void decayDirect(benchmark::State& state) { decay<kelvor::simulation::Gillespie>(state, "1"); }
void decayTau(benchmark::State& state) { decay<kelvor::simulation::TauLeaping>(state, "3"); }
void decayDelta(benchmark::State& state) { decay<kelvor::simulation::DeltaLeaping>(state, "4"); }

BENCHMARK(decayDirect)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(decayTau)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(decayDelta)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(fauKanban)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
