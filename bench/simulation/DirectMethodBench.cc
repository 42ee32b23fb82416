// Firings per second of the direct method (the plain simulation's start,
// every worker with its share of the runs) on 1 thread and on every core
// the process may run on. Nets: on/off (two transitions), a ring of 1,000
// transitions passing 100 tokens (rate 1.5 times the tokens of the input
// place), and the Kanban system with N = 5. Each
// iteration is one start(); the firings are read off the firing sums.
// Reports firings per second, per thread, the efficiency against the
// single thread's rate of the same net (run first), and the heap peak of
// one simulation (MB: records, accumulators and workers). The engine's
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

#include "analyser/simulation/Gillespie.h"
#include "analyser/simulation/Simulation.h"
#include "bench/ctmc/KanbanChain.h"
#include "bench/simulation/SimNet.h"
#include "bench/support/HeapCounter.h"
#include "tests/support/SimulationOptionSet.h"

namespace {

using kelvor::bench::KanbanCfg;
using kelvor::bench::SimNet;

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

std::string kanbanText(int n) {
  std::ifstream in(kelvor::bench::kanbanFile(n, "sim_"));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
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

void direct(benchmark::State& state, const std::string& name, const std::string& andl, double stop, int runs,
            bool allCores) {
  const unsigned threads = allCores ? usableCores() : 1;
  kelvor::bench::CapturedStdout out("sim-" + name + "-" + std::to_string(threads));
  double firings = 0, seconds = 0;
  long peak = 0;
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
      kelvor::simulation::Simulation<kelvor::simulation::Gillespie> sim(*net.model, settings.record);
      const auto begin = std::chrono::steady_clock::now();
      sim.start();
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
      peak = std::max(peak, kelvor::bench::heapPeak());
      for (const auto& row : sim.getFiringSums())
        for (double f : row) firings += f;
    }
  }
  const double rate = firings / seconds;
  if (!allCores) singleRates()[name] = rate;
  state.counters["threads"] = threads;
  state.counters["firings_per_s"] = rate;
  state.counters["per_thread"] = rate / threads;
  const auto single = singleRates().find(name);
  if (single != singleRates().end()) state.counters["efficiency"] = rate / (threads * single->second);
  state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
}

void registerAll() {
  struct Net {
    std::string name, andl;
    double stop;
    int runs;
  };
  const Net nets[] = {
      {"onoff", kOnOff, 10000, 40}, {"ring1000", ringNet(1000), 200, 4}, {"kanban5", kanbanText(5), 20000, 4}};
  for (const Net& n : nets) {
    for (bool all : {false, true}) {
      benchmark::RegisterBenchmark(("direct/" + n.name + (all ? "/all" : "/1")).c_str(),
                                   [n, all](benchmark::State& s) { direct(s, n.name, n.andl, n.stop, n.runs, all); })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->MinTime(1.0);
    }
  }
}

const int registered = (registerAll(), 0);

}  // namespace
