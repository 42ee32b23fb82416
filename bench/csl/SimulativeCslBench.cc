// Runs per second of the simulative CSL checker on the Kanban system with
// two kanbans per cell (4,600 states), for a timed formula and for a
// steady-state one, on 1, 2, 4 and 8 threads; the speed-up is against the
// single thread's rate of the same formula (run first). Each iteration is
// one check of the formula with a fixed run count per thread, large
// enough that making the workers and their simulators does not count. The
// checker's text goes to a file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <list>
#include <map>
#include <string>

#include "analyser/csl/CSLParser.h"
#include "analyser/csl/sim/SimulativeCslModelChecker.h"
#include "analyser/simulation/SimulatorChoices.h"
#include "bench/simulation/SimNet.h"
#include "tests/support/SimulationOptionSet.h"

namespace {

using Checker = kelvor::csl::SimulativeCslModelChecker<kelvor::ctmc::MarkovModel, vesk::il::ILFormula>;

std::map<std::string, double>& singleRates() {
  static std::map<std::string, double> rates;
  return rates;
}

void check(benchmark::State& state, const std::string& name, const std::string& formula, int runsPerThread,
           int threads) {
  kelvor::bench::CapturedStdout out("csl-sim-" + name + "-" + std::to_string(threads));
  double runs = 0, seconds = 0;
  {
    kelvor::bench::SimNet net(kelvor::bench::kanbanText(2), "csl_sim_kanban2");
    const std::string file = "/tmp/bench_csl_sim_" + name + ".csl";
    std::ofstream(file) << formula << "\n";
    std::list<kelvor::csl::CSLFormula<vesk::il::ILFormula>> formulas;
    kelvor::csl::CSLParser(&net.parser).parseCSLFile(file, formulas);
    const kelvor::rewards::RewardMap rewards;
    for (auto _ : state) {
      kelvor::test::SimOptionSet settings;
      settings.threads.setValue(threads);
      settings.simRuns.setValue(runsPerThread * threads);
      kelvor::options::GillespieSimulation gen("1");
      std::srand(1);
      Checker checker(*net.model, settings.record, gen, std::cout, -1);
      const auto begin = std::chrono::steady_clock::now();
      checker.check(formulas, rewards);
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
      runs += checker.getRunsPerFormula()[0];
    }
  }
  const double rate = runs / seconds;
  if (threads == 1) singleRates()[name] = rate;
  state.counters["threads"] = threads;
  state.counters["runs_per_s"] = rate;
  const auto single = singleRates().find(name);
  if (single != singleRates().end()) state.counters["speedup"] = rate / single->second;
}

void registerAll() {
  struct Formula {
    std::string name, text;
    int runs;
  };
  const Formula formulas[] = {{"timed", "P=? [ F [0,20] Pout4>1 ];", 20000}, {"steady", "S=? [ Pm1>0 ];", 100}};
  for (const Formula& f : formulas)
    for (const int threads : {1, 2, 4, 8})
      benchmark::RegisterBenchmark(("csl_sim/" + f.name + "/" + std::to_string(threads)).c_str(),
                                   [f, threads](benchmark::State& s) { check(s, f.name, f.text, f.runs, threads); })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->MinTime(1.0);
}

const int registered = (registerAll(), 0);

}  // namespace
