// The time-bounded reward-bounded untils of the CSL checker on the Kanban
// chain with N = 3 (58,400 states) and the reward "busy" (1 while Pm1 > 0),
// at 100 reward levels: P=? [ F [0,5][0,1] Pback4>0 ] in one transient pass
// with an exit rate per level and state, and P=? [ F [1,3][0.5,1]
// Pback4>0 ] in two passes (the second with one exit rate per state), on
// 1 and 4 threads. The chain is made outside the measured time. Reports
// L*n, the engine iterations per pass, the heap peak of the check (MB; the
// level-expanded vectors hold 8 L n bytes each) and the value at the
// initial state; the checker's text goes to standard error.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "analyser/csl/CSLParser.h"
#include "analyser/csl/checker/CslModelChecker.h"
#include "analyser/ctmc/solver/LinearEquationSystemSolver.h"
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

struct Query {
  const char* tag;
  double t1, t2, r1, r2;
  int passes;
};

void until(benchmark::State& state, const Query& q, uint32_t threads) {
  auto& options = kelvor::bench::cslCheckerOptions();
  options.threads.setValue(static_cast<int>(threads));
  kelvor::bench::CapturedStdout out(std::string("csrl-") + q.tag + "-" + std::to_string(threads));
  constexpr unsigned kLevels = 100;
  double value = 0, iterations = 0;
  long peak = 0;
  unsigned long n = 0;
  {
    kelvor::bench::KanbanChain k(3);
    n = k.chain->getStateIndex().getStateNr();
    const std::string file = "/tmp/bench_csrl_busy.rewards";
    std::ofstream(file) << "rewards [busy] { Pm1 > 0 : 1 ; }\n";
    kelvor::rewards::RewardMap map;
    kelvor::rewards::parseRewardsFile(*k.kanban.net, k.kanban.parser, file.c_str(), map);
    k.chain->addRewards(map);
    auto satOrder = kelvor::ptnet::genSaturationTrOrder(*k.kanban.net, k.kanban.plOrder);
    KanbanNetDD netDD(*k.kanban.net, k.kanban.plOrder, *satOrder, k.kanban.builder, false);
    netDD.assignRS(k.rs);
    kelvor::dd_alg::SingleFireSatReach<KanbanNetDD> search(netDD, 100);
    kelvor::csl::CSLParser reader(&k.kanban.parser);
    const auto goal = reader.parseCSLStr("Pback4>0");
    kelvor::options::Jacobi jacobi("1");
    kelvor::mult::CSVVectorPrinter<Checker::Vector> printer(nullptr, false, 6, 0);
    Checker::Vector result(n, true);
    for (auto _ : state) {
      const long before = kelvor::bench::heapStartPeak();
      const auto start = std::chrono::steady_clock::now();
      {
        Checker checker(*k.chain, jacobi, search, std::cout, printer, threads, false);
        checker.rewardLevels = kLevels;
        const vesk::idd::Idd all = k.chain->getTangibleStates();
        const vesk::idd::Idd psi = vesk::idd::intsec(all, checker.check(goal, vesk::idd::Idd(vesk::idd::Idd::ALL)));
        kelvor::ctmc::FiniteCTMCModel copy(*k.chain);
        Checker::Vectors cv;
        const auto& rewards = k.chain->rewardStructures.at("busy");
        if (q.t1 == 0)
          checker.evalUntil_0_t_r1_r2(copy, rewards, all, psi, q.t2, q.r1, q.r2, result, cv);
        else
          checker.evalUntil_t1_t2_r1_r2(copy, rewards, all, psi, q.t1, q.t2, q.r1, q.r2, result, cv);
      }
      state.SetIterationTime(kelvor::bench::seconds(start));
      peak = std::max(peak, kelvor::bench::heapPeak() - before);
    }
    Checker::Vector initial(n, true);
    initial = 0.0;
    kelvor::ctmc::assignStates(*k.chain, k.chain->initialStates, initial, 1.0);
    for (unsigned long i = 0; i < n; ++i)
      if (initial[i] != 0) value = result[i];
    iterations = kelvor::bench::iterationsIn(out.text());
  }
  const std::string text = out.text();
  out.restore();
  std::fputs(text.c_str(), stderr);
  std::fprintf(stderr, "kanban 3, %s, %u threads: %.17g\n", q.tag, threads, value);
  state.counters["Ln"] = static_cast<double>(kLevels + 2) * static_cast<double>(n);
  state.counters["value"] = value;
  state.counters["itersPerPass"] = iterations / q.passes;
  state.counters["peakMB"] = static_cast<double>(peak) / 1e6;
}

const bool registered = [] {
  static const Query queries[] = {{"0_t_0_r", 0, 5, 0, 1, 1}, {"t1_t2_r1_r2", 1, 3, 0.5, 1, 2}};
  for (const Query& q : queries) {
    for (uint32_t threads : {1u, 4u}) {
      const std::string name = std::string("csrl/") + q.tag + "/kanban_3/levels:100/threads:" + std::to_string(threads);
      benchmark::RegisterBenchmark(name.c_str(), [&q, threads](benchmark::State& s) { until(s, q, threads); })
          ->Iterations(1)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace
