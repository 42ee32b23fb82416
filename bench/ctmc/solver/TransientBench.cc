// The backward transient solver (C08) over the chain of the Kanban system
// with N = 4 and 5 kanbans per cell, for T = 1 and 100, on 1, 2, 4 and 8
// threads, from the initial marking. The net and the chain are made outside
// the measured time; each iteration builds a solver, computes the exit
// rates and solves. Time is the whole solve. Reports the right truncation
// point, the engine iterations, the engine's seconds per iteration and per
// set-up from its time table, the heap peak of the solve (MB) and the sum of
// the result, which should not depend on the thread count. The solver's
// text goes to standard error.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "analyser/ctmc/solver/LinearEquationSystemSolver.h"
#include "analyser/ctmc/solver/TransientSolver.h"
#include "bench/ctmc/KanbanChain.h"
#include "bench/ctmc/solver/SolverRuns.h"
#include "bench/support/HeapCounter.h"

namespace {

using kelvor::ctmc::ProbVector;
using Backward = kelvor::ctmc::TransientSolver<kelvor::ctmc::C08, kelvor::mult::SteadyStateDetectionPrismRelative>;

void transient(benchmark::State& state, int n, double T, uint32_t threads) {
  kelvor::bench::registerSolverOptions();
  kelvor::bench::CapturedStdout out("transient-" + std::to_string(n) + "-" + std::to_string(threads));
  uint64_t states = 0;
  double right = 0, iterations = 0, perIteration = 0, setUp = 0, mass = 0;
  long peak = 0;
  {
    kelvor::bench::KanbanChain k(n);
    kelvor::ctmc::FiniteCTMCModel& chain = *k.chain;
    states = k.states();
    for (auto _ : state) {
      const long before = kelvor::bench::heapStartPeak();
      const auto start = std::chrono::steady_clock::now();
      {
        ProbVector x(states, true), r(states, true), d(states, true), tmp(states, true);
        kelvor::ctmc::ComputationVectors vectors;
        vectors.initial = &x;
        vectors.result = &r;
        vectors.diag = &d;
        vectors.tmp = &tmp;
        Backward solver(&chain, threads, vectors, false);
        vesk::idd::Idd none;
        solver.setAbsorbingStates(none);
        x = 0.0;
        kelvor::ctmc::assignStates(chain, chain.initialStates, x, 1.0);
        solver.solve(T);
        right = solver.getWeights().rightPoint;
        mass = 0;
        for (uint64_t i = 0; i < states; ++i) mass += r[i];
      }
      state.SetIterationTime(kelvor::bench::seconds(start));
      peak = std::max(peak, kelvor::bench::heapPeak() - before);
      // The solver's engine ran the exit rates once and the solve once.
      const kelvor::bench::EngineTable table(out.text());
      iterations = table.iterations;
      perIteration = table.perIteration;
      setUp = table.setUp;
    }
  }
  const std::string text = out.text();
  out.restore();
  std::fputs(text.c_str(), stderr);
  std::fprintf(stderr, "kanban %d, T %g, %u threads: sum of the result %.17g\n", n, T, threads, mass);
  state.counters["states"] = static_cast<double>(states);
  state.counters["right"] = right;
  state.counters["iterations"] = iterations;
  state.counters["engIterSec"] = perIteration;
  state.counters["engSetUpSec"] = setUp;
  state.counters["resultSum"] = benchmark::Counter(mass, benchmark::Counter::kDefaults, benchmark::Counter::kIs1000);
  state.counters["peakMB"] = static_cast<double>(peak) / 1e6;
}

const bool registered = [] {
  for (int n : {4, 5}) {
    for (double T : {1.0, 100.0}) {
      for (uint32_t threads : {1u, 2u, 4u, 8u}) {
        const std::string name = "transient/kanban_" + std::to_string(n) + "/T:" + std::to_string(static_cast<int>(T)) +
                                 "/threads:" + std::to_string(threads);
        benchmark::RegisterBenchmark(name.c_str(),
                                     [n, T, threads](benchmark::State& s) { transient(s, n, T, threads); })
            ->Iterations(2)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
  return true;
}();

}  // namespace
