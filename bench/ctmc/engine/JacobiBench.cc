// The Jacobi steady-state engine (C09, relaxation 0.9) over the chain of the
// Kanban system with N = 4 and 5 kanbans per cell on 1, 2, 4 and 8 threads.
// The net, the chain and the exit rates (one row-sum product, C02) are made
// outside the measured time. Every iteration runs a fresh engine twice from
// the uniform vector, with a bound of 1 and of kBound iterations; each run
// builds the caches and releases them at its end. Time is one engine
// iteration: the difference of the two runs over the difference of their
// iterations. Reports the iterations of the long run, the set-up seconds
// (the short run less one such iteration, the release included), the
// seconds per iteration, the engine's own set-up and iteration times from
// its time table, all averaged over the iterations, and the heap peak over
// the chain and the exit rates (MB: the vectors x, y, sum and b, the caches
// and the jobs), and the sum of the last iterate, which should not depend
// on the thread count. The engine's text goes to standard error.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "analyser/ctmc/engine/ChainJob.h"
#include "analyser/ctmc/engine/Configurations.h"
#include "analyser/ctmc/engine/GenericSolver.h"
#include "bench/ctmc/KanbanChain.h"
#include "bench/support/HeapCounter.h"

namespace {

using kelvor::ctmc::C02;
using kelvor::ctmc::C09;
using kelvor::ctmc::ProbVector;
using kelvor::ctmc::SteadyStateCheck;

// Enough iterations to dwarf the set-up's noise; N = 5 stays within seconds.
constexpr uint32_t kBound = 100;

// The number after the label on a line of the engine's time table, or -1.
double tableValue(const std::string& text, const std::string& label) {
  const auto at = text.rfind(label);
  if (at == std::string::npos) return -1;
  return std::strtod(text.c_str() + at + label.size(), nullptr);
}

void jacobi(benchmark::State& state, int n, uint32_t threads) {
  // The vectors announce themselves on standard output as well.
  kelvor::bench::CapturedStdout out("jacobi-" + std::to_string(n) + "-" + std::to_string(threads));
  uint64_t states = 0, iterations = 0;
  double setUp = 0, perIteration = 0, engineSetUp = 0, engineIteration = 0, mass = 0;
  long peak = 0;
  {
    kelvor::bench::KanbanChain k(n);
    kelvor::ctmc::FiniteCTMCModel& chain = *k.chain;
    states = k.states();
    ProbVector d(states, true), one(1, true);
    d = 0.0;
    kelvor::ctmc::runChainJob<C02>(chain, k.wholeBlock(), one, d);

    for (auto _ : state) {
      const long before = kelvor::bench::heapStartPeak();
      double shortRun = 0, longRun = 0;
      uint64_t shortIterations = 0;
      {
        ProbVector x(states, true), y(states, true), sum(states, true), b(states, true);
        sum = 0.0;
        b = 0.0;
        kelvor::ctmc::GenericSolver s(threads);
        s.setRelaxation(0.9);
        const auto run = [&](uint32_t bound, double& seconds) {
          x = 1.0 / static_cast<double>(states);
          y = 0.0;
          const auto start = std::chrono::steady_clock::now();
          const uint64_t done = s.solve<C09, SteadyStateCheck>(x, y, &chain, d, sum, b, bound, 1, /*quiet*/ true,
                                                               /*sparse*/ false, nullptr, /*init*/ true,
                                                               /*release*/ true);
          seconds = kelvor::bench::seconds(start);
          return done;
        };
        shortIterations = run(1, shortRun);
        iterations = run(kBound, longRun);
        // Every thread count should end at the same iterate.
        mass = 0;
        for (uint64_t i = 0; i < states; ++i) mass += x[i];
      }
      peak = std::max(peak, kelvor::bench::heapPeak() - before);
      if (iterations <= shortIterations) {
        state.SkipWithError("the long run stopped as early as the short one");
        break;
      }
      const double each = (longRun - shortRun) / static_cast<double>(iterations - shortIterations);
      state.SetIterationTime(each);
      perIteration += each;
      setUp += shortRun - static_cast<double>(shortIterations) * each;
      // The engine's table of the solver just gone.
      const std::string text = out.text();
      engineSetUp += tableValue(text, "Time/init: \t\t");
      engineIteration += tableValue(text, "Time/iteration: \t");
    }
  }
  const std::string text = out.text();
  out.restore();
  std::fputs(text.c_str(), stderr);
  std::fprintf(stderr, "kanban %d, %u threads: sum of the last iterate %.17g\n", n, threads, mass);
  const double runs = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["states"] = static_cast<double>(states);
  state.counters["iterations"] = static_cast<double>(iterations);
  state.counters["setUpSec"] = setUp / runs;
  state.counters["iterSec"] = perIteration / runs;
  state.counters["engSetUpSec"] = engineSetUp / runs;
  state.counters["engIterSec"] = engineIteration / runs;
  state.counters["xSum"] = benchmark::Counter(mass, benchmark::Counter::kDefaults, benchmark::Counter::kIs1000);
  state.counters["peakMB"] = static_cast<double>(peak) / 1e6;
}

const bool registered = [] {
  for (int n : {4, 5}) {
    for (uint32_t threads : {1u, 2u, 4u, 8u}) {
      const std::string name = "jacobi/kanban_" + std::to_string(n) + "/threads:" + std::to_string(threads);
      benchmark::RegisterBenchmark(name.c_str(), [n, threads](benchmark::State& s) { jacobi(s, n, threads); })
          ->Iterations(3)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace
