// The transient solver over reward levels on the Kanban system with N = 3
// (58,400 states per level): the performability Pm1:1,2 of the driver
// (C07, backward, one thread) with 50 and 200 reward steps (52 and 202
// levels, 3.0 M and 11.8 M entries per vector), and the forward in-place
// instance (C27) at 1, 2, 4 and 8 threads. The chain and the reward-level
// model are made outside the measured time; each iteration builds a solver,
// computes the exit rates and solves. Reports the levels, the right
// truncation point, the engine iterations, the engine's seconds per
// iteration and per set-up, the heap peak of the solve against the bytes of
// the level-expanded vectors (vectorMB, one vector), and the sum of the
// result. The solver's text goes to standard error.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "analyser/ctmc/solver/LinearEquationSystemSolver.h"
#include "analyser/ctmc/solver/TransientSolverM.h"
#include "bench/ctmc/KanbanRewardLevels.h"
#include "bench/ctmc/solver/SolverRuns.h"
#include "bench/support/HeapCounter.h"

namespace {

using kelvor::ctmc::ProbVector;
using Detection = kelvor::mult::SteadyStateDetectionPrismRelative;

template <class A>
void performability(benchmark::State& state, uint32_t steps, uint32_t threads) {
  kelvor::bench::registerSolverOptions();
  kelvor::bench::CapturedStdout out("performability-" + std::to_string(steps) + "-" + std::to_string(threads));
  uint64_t states = 0, length = 0;
  uint32_t levels = 0;
  double right = 0, iterations = 0, perIteration = 0, setUp = 0, mass = 0;
  long peak = 0;
  {
    // The tokens of Pm1, accumulated up to 2.
    kelvor::bench::KanbanRewardLevels p("rewards [Pm1] { true : Pm1 ; }\n", "Pm1", 2.0, steps);
    kelvor::ctmc::FiniteMarkovRewardModel& model = *p.model;
    states = model.getStateIndex().getStateNr();
    levels = model.levels;
    length = states * levels;
    for (auto _ : state) {
      const long before = kelvor::bench::heapStartPeak();
      const auto start = std::chrono::steady_clock::now();
      {
        ProbVector x(length, true), r(length, true), d(states, true), tmp(length, true);
        kelvor::ctmc::ComputationVectors vectors;
        vectors.initial = &x;
        vectors.result = &r;
        vectors.diag = &d;
        vectors.tmp = &tmp;
        kelvor::ctmc::TransientSolverM<A, Detection> solver(&model, false, threads, vectors);
        vesk::idd::Idd none;
        solver.setAbsorbingStates(none);
        x = 0.0;
        if constexpr (std::is_same_v<typename A::Firing, kelvor::ctmc::BWDFiring>)
          kelvor::ctmc::assignStates(model, model.initialStates, x, 1.0);
        else
          x = 1.0;
        solver.solve(1.0);
        right = solver.getWeights().rightPoint;
        mass = 0;
        for (uint64_t i = 0; i < length; ++i) mass += r[i];
      }
      state.SetIterationTime(kelvor::bench::seconds(start));
      peak = std::max(peak, kelvor::bench::heapPeak() - before);
      const kelvor::bench::EngineTable table(out.text());
      iterations = table.iterations;
      perIteration = table.perIteration;
      setUp = table.setUp;
    }
  }
  const std::string text = out.text();
  out.restore();
  std::fputs(text.c_str(), stderr);
  std::fprintf(stderr, "steps %u, %u threads: sum of the result %.17g\n", steps, threads, mass);
  state.counters["levels"] = levels;
  state.counters["states"] = static_cast<double>(states);
  state.counters["right"] = right;
  state.counters["iterations"] = iterations;
  state.counters["engIterSec"] = perIteration;
  state.counters["engSetUpSec"] = setUp;
  state.counters["vectorMB"] = static_cast<double>(length * sizeof(double)) / 1e6;
  state.counters["peakMB"] = static_cast<double>(peak) / 1e6;
  state.counters["resultSum"] = mass;
}

template <class A>
void add(const char* name, uint32_t steps, uint32_t threads) {
  const std::string full = std::string("performability/") + name + "/steps:" + std::to_string(steps) +
                           "/threads:" + std::to_string(threads);
  benchmark::RegisterBenchmark(full.c_str(),
                               [steps, threads](benchmark::State& s) { performability<A>(s, steps, threads); })
      ->Iterations(2)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

const bool registered = [] {
  for (uint32_t steps : {50u, 200u}) {
    add<kelvor::ctmc::C07>("C07", steps, 1);
    for (uint32_t threads : {1u, 2u, 4u, 8u}) add<kelvor::ctmc::C27>("C27", steps, threads);
  }
  return true;
}();

}  // namespace
