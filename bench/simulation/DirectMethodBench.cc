// Firings per second of the simulation methods "1" (direct), "2" (next
// reaction), "5" (composition rejection) and "97" (discrete event) (the
// plain simulation's start, every worker with its share of the runs) on 1
// thread and on every core the process may run on. Nets: on/off (two
// transitions), rings of 1,000 and 10,000 transitions passing one token
// per ten places (rate 1.5 times the tokens of the input place), and the
// Kanban system with N = 5. Each
// iteration is one start(); the firings are read off the firing sums.
// Reports firings per second, per thread, the efficiency against the
// single thread's rate of the same net (run first), and the heap peak of
// one simulation (MB: records, accumulators and workers), and the seconds
// of one start. The engine's
// text goes to a file.
#include <benchmark/benchmark.h>

#include <sched.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "analyser/rewards/RewardEvaluator.h"
#include "analyser/rewards/RewardsFile.h"
#include "analyser/simulation/CompositionRejection.h"
#include "analyser/simulation/DiscreteEvent.h"
#include "analyser/simulation/Gillespie.h"
#include "analyser/simulation/NextReaction.h"
#include "analyser/simulation/RewardBinding.h"
#include "analyser/simulation/Simulation.h"
#include "analyser/simulation/SimulativeTransient.h"
#include "analyser/simulation/SimulatorChoices.h"
#include "bench/ctmc/KanbanChain.h"
#include "bench/simulation/SimNet.h"
#include "bench/support/HeapCounter.h"
#include "tests/support/SimulationOptionSet.h"

namespace {

using kelvor::bench::KanbanCfg;
using kelvor::bench::SimNet;
using kelvor::bench::kanbanText;

std::string ringNet(unsigned n) {
  std::ostringstream s;
  s << "spn [ring] { places:\n";
  for (unsigned i = 0; i < n; ++i) s << "  p" << i << " = " << (i % 10 == 0 ? 1 : 0) << ";\n";
  s << "transitions:\n";
  for (unsigned i = 0; i < n; ++i)
    s << "  t" << i << " : [p" << i << " >= 1] : [p" << i << " - 1] & [p" << (i + 1) % n << " + 1] : 1.5 * p" << i
      << ";\n";
  s << "}\n";
  return s.str();
}

const char* const kOnOff =
    "spn [onoff] { places: ON = 1; OFF = 0; transitions: off : [ON >= 1] : [ON - 1] & "
    "[OFF + 1] : 1; on : [OFF >= 1] : [OFF - 1] & [ON + 1] : 3; }";

unsigned usableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) != 0) return 1;
  return static_cast<unsigned>(CPU_COUNT(&set));
}

std::map<std::string, double>& singleRates() {
  static std::map<std::string, double> rates;
  return rates;
}

template <class Algorithm>
void simulate(benchmark::State& state, const std::string& method, const std::string& name, const std::string& andl,
              double stop, int runs, bool allCores) {
  const unsigned threads = allCores ? usableCores() : 1;
  const std::string key = method + "/" + name;
  kelvor::bench::CapturedStdout out("sim-" + method + "-" + name + "-" + std::to_string(threads));
  double firings = 0, seconds = 0;
  long peak = 0;
  uint64_t starts = 0;
  {
    SimNet net(andl, name);
    kelvor::test::SimOptionSet settings;
    settings.threads.setValue(static_cast<int>(threads));
    settings.simRuns.setValue(runs * static_cast<int>(threads));
    settings.simStop.setValue(stop);
    settings.splitInterval.setValue("10");
    for (auto _ : state) {
      std::srand(1);
      kelvor::bench::heapStartPeak();
      kelvor::simulation::Simulation<Algorithm> sim(*net.model, settings.record);
      const auto begin = std::chrono::steady_clock::now();
      sim.start();
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
      peak = std::max(peak, kelvor::bench::heapPeak());
      ++starts;
      for (const auto& row : sim.getFiringSums())
        for (double f : row) firings += f;
    }
  }
  const double rate = firings / seconds;
  if (!allCores) singleRates()[key] = rate;
  state.counters["threads"] = threads;
  state.counters["firings_per_s"] = rate;
  state.counters["per_thread"] = rate / threads;
  const auto single = singleRates().find(key);
  if (single != singleRates().end()) state.counters["efficiency"] = rate / (threads * single->second);
  state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["seconds"] = starts > 0 ? seconds / static_cast<double>(starts) : 0.0;
}

// Runs per second of the simulative transient analysis, which starts
// short runs from every state with probability at every grid point; also
// the states it met and the heap peak.
void transient(benchmark::State& state, const std::string& andl, double stop, int runs, const std::string& split) {
  kelvor::bench::CapturedStdout out("sim-transient");
  double started = 0, seconds = 0, states = 0;
  long peak = 0;
  SimNet net(andl, "transient");
  kelvor::test::SimOptionSet settings;
  settings.set(runs, stop, split);
  for (auto _ : state) {
    std::srand(1);
    kelvor::bench::heapStartPeak();
    kelvor::options::GillespieSimulation element("1");
    std::ostringstream text;
    kelvor::simulation::SimulativeTransient<kelvor::ctmc::MarkovModel, vesk::il::ILFormula> analysis(
        *net.model, settings.record, element, text);
    const auto begin = std::chrono::steady_clock::now();
    analysis();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    peak = std::max(peak, kelvor::bench::heapPeak());
    started += static_cast<double>(analysis.getRunCount());
    states = static_cast<double>(analysis.getNrStates());
  }
  state.counters["runs_per_s"] = started / seconds;
  state.counters["states"] = states;
  state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
}

// Evaluations per second of a reward structure of guarded state rewards on
// the Kanban net's initial marking: by name, as each call looks the places
// up, and resolved once.
void rewards(benchmark::State& state, bool resolved) {
  SimNet net(kanbanText(3), "rewards");
  const std::string file = "/tmp/bench_simulation_rewards.rewards";
  std::ofstream(file) << "rewards [busy] { Pm1 >= 1 && Pback1 = 0 : Pm1 ; Pm2 >= 1 || Pm3 >= 1 : 2 ; "
                         "Pkan4 > 2 : Pout4 ; Pkan1 < 3 : 1 ; }\n";
  kelvor::rewards::RewardMap map;
  kelvor::rewards::parseRewardsFile(*net.net, net.parser, file.c_str(), map);
  const auto& entries = *map.at("busy");
  kelvor::simulation::bindRewardEntries(*net.model, entries);
  const kelvor::rewards::RewardEvaluator<kelvor::ctmc::MarkovModel> evaluator(net.model.get(), true);
  const auto prepared = evaluator.resolve(&entries);
  std::unique_ptr<vesk::functions::FunctionArgument> marking(net.model->createFunctionArgumentForSimulation());
  const auto& order = net.model->getPlOrder();
  for (uint32_t i = 0; i < order.size(); ++i) marking->add(order[i]->getTokens(), i);
  marking->init();
  double sum = 0;
  for (auto _ : state) {
    sum += resolved ? evaluator.evalReward(prepared, *marking, 0, 1, 4294967295u)
                    : evaluator.evalReward(&entries, *marking, 0, 1, 4294967295u);
  }
  benchmark::DoNotOptimize(sum);
  state.counters["evals_per_s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

struct Method {
  const char* code;
  void (*run)(benchmark::State&, const std::string&, const std::string&, const std::string&, double, int, bool);
};
const Method kMethods[] = {{"1", &simulate<kelvor::simulation::Gillespie>},
                           {"2", &simulate<kelvor::simulation::NextReaction>},
                           {"5", &simulate<kelvor::simulation::CompositionRejection>},
                           {"97", &simulate<kelvor::simulation::DiscreteEvent>}};

void registerAll() {
  benchmark::RegisterBenchmark("rewards/byName", [](benchmark::State& s) { rewards(s, false); });
  benchmark::RegisterBenchmark("rewards/resolved", [](benchmark::State& s) { rewards(s, true); });
  benchmark::RegisterBenchmark("transient/kanban3",
                               [](benchmark::State& s) { transient(s, kanbanText(3), 20, 20000, "10"); })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Iterations(1);
  struct Net {
    std::string name, andl;
    double stop;
    int runs;
  };
  const Net nets[] = {{"onoff", kOnOff, 10000, 40},
                      {"ring1000", ringNet(1000), 200, 4},
                      {"ring10000", ringNet(10000), 20, 4},
                      {"kanban5", kanbanText(5), 20000, 4}};
  for (const Method& m : kMethods) {
    for (const Net& n : nets) {
      for (bool all : {false, true}) {
        const std::string method = m.code;
        benchmark::RegisterBenchmark(("sim" + method + "/" + n.name + (all ? "/all" : "/1")).c_str(),
                                     [m, method, n, all](benchmark::State& s) {
                                       m.run(s, method, n.name, n.andl, n.stop, n.runs, all);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(1.0);
      }
    }
  }
}

const int registered = (registerAll(), 0);

}  // namespace
