// The numerical CSL checker over the chain of the Kanban system with N = 4
// and 5 kanbans per cell, on the net's interface with saturation as the
// driver runs it for nets without immediate transitions: the steady-state
// query S=? [ Pm1>0 ] (terminal components, then one steady-state solve) and
// the time-bounded P=? [ F [0,10] Pback4>0 ] (a copy of the chain, then one
// uniformisation), on 1 and 8 threads. The chain is made outside the
// measured time (chainSec: the reachability set and the chain); each
// iteration builds a checker and checks the formula. Reports the engine
// iterations of the check, the heap peak of the check (MB) and the value at
// the initial state; the checker's text goes to standard error.
//
// The reward-bounded until P{"time"}=? [ F [0,oo][0,5] Pback4>0 ] with N = 3
// (58,400 states) runs over 100 and 400 reward levels (steps), one linear
// system over L = steps + 2 copies of the states; it also reports L and L*n.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <list>
#include <string>

#include "analyser/csl/CSLParser.h"
#include "analyser/csl/checker/CslModelChecker.h"
#include "analyser/dd_alg/SingleFireSatReach.h"
#include "analyser/mult/CSVVectorPrinter.h"
#include "analyser/options/LINSolverGen.h"
#include "analyser/rewards/RewardsFile.h"
#include "bench/csl/CslBenchSupport.h"
#include "bench/ctmc/KanbanChain.h"
#include "bench/support/HeapCounter.h"

namespace {

using kelvor::bench::KanbanNetDD;
using Checker = kelvor::csl::CslModelChecker<KanbanNetDD, vesk::il::ILFormula>;

using kelvor::bench::iterationsIn;
using kelvor::bench::valueAfter;

// steps: the reward levels of a reward-bounded formula over the structure
// "time" (0: a formula without rewards).
void check(benchmark::State& state, int n, const std::string& formula, uint32_t threads, int steps = 0) {
  auto& options = kelvor::bench::cslCheckerOptions();
  kelvor::bench::CapturedStdout out("csl-" + std::to_string(n) + "-" + std::to_string(threads));
  uint64_t states = 0;
  double value = 0, iterations = 0, chainSec = 0;
  long peak = 0;
  {
    const auto built = std::chrono::steady_clock::now();
    kelvor::bench::KanbanChain k(n);
    chainSec = kelvor::bench::seconds(built);
    states = k.states();
    if (steps > 0) {
      const std::string file = "/tmp/bench_csl_time.rewards";
      std::ofstream(file) << "rewards [time] { true : 1 ; }\n";
      kelvor::rewards::RewardMap map;
      kelvor::rewards::parseRewardsFile(*k.kanban.net, k.kanban.parser, file.c_str(), map);
      k.chain->addRewards(map);
      options.jointSteps.setValue(steps);
    }
    auto satOrder = kelvor::ptnet::genSaturationTrOrder(*k.kanban.net, k.kanban.plOrder);
    KanbanNetDD netDD(*k.kanban.net, k.kanban.plOrder, *satOrder, k.kanban.builder, false);
    netDD.assignRS(k.rs);
    kelvor::dd_alg::SingleFireSatReach<KanbanNetDD> search(netDD, 100);
    kelvor::csl::CSLParser reader(&k.kanban.parser);
    const std::list<kelvor::csl::CSLFormula<vesk::il::ILFormula>> formulas{reader.parseCSLStr(formula)};
    kelvor::options::Jacobi jacobi("1");
    kelvor::mult::CSVVectorPrinter<Checker::Vector> printer(nullptr, false, 6, 0);
    for (auto _ : state) {
      const long before = kelvor::bench::heapStartPeak();
      const auto start = std::chrono::steady_clock::now();
      {
        Checker checker(*k.chain, jacobi, search, std::cout, printer, threads, false);
        checker.check(formulas);
      }
      state.SetIterationTime(kelvor::bench::seconds(start));
      peak = std::max(peak, kelvor::bench::heapPeak() - before);
    }
    const std::string text = out.text();
    value = std::max(valueAfter(text, "Prob(m0) = "), valueAfter(text, "Steady state probability: "));
    iterations = iterationsIn(text);
  }
  const std::string text = out.text();
  out.restore();
  std::fputs(text.c_str(), stderr);
  std::fprintf(stderr, "kanban %d, %s, %u threads: %.17g\n", n, formula.c_str(), threads, value);
  state.counters["states"] = static_cast<double>(states);
  state.counters["value"] = value;
  state.counters["iterations"] = iterations;
  state.counters["chainSec"] = chainSec;
  state.counters["peakMB"] = static_cast<double>(peak) / 1e6;
  if (steps > 0) {
    state.counters["L"] = steps + 2;
    state.counters["Ln"] = static_cast<double>(steps + 2) * static_cast<double>(states);
  }
}

const bool registered = [] {
  const std::pair<const char*, const char*> formulas[] = {{"steady", "S=? [ Pm1>0 ]"},
                                                          {"timed", "P=? [ F [0,10] Pback4>0 ]"}};
  for (int n : {4, 5}) {
    for (const auto& [tag, text] : formulas) {
      for (uint32_t threads : {1u, 8u}) {
        const std::string name =
            std::string("csl/") + tag + "/kanban_" + std::to_string(n) + "/threads:" + std::to_string(threads);
        const std::string f = text;
        benchmark::RegisterBenchmark(name.c_str(), [n, f, threads](benchmark::State& s) { check(s, n, f, threads); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
  for (int steps : {100, 400}) {
    for (uint32_t threads : {1u, 8u}) {
      const std::string name =
          "csl/reward_until/kanban_3/steps:" + std::to_string(steps) + "/threads:" + std::to_string(threads);
      benchmark::RegisterBenchmark(name.c_str(),
                                   [steps, threads](benchmark::State& s) {
                                     check(s, 3, "P{\"time\"}=? [ F [0,oo][0,5] Pback4>0 ]", threads, steps);
                                   })
          ->Iterations(1)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace
