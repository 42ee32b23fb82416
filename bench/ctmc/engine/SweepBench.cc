// The steady state of the Kanban chain (N = 4 and 5) solved to convergence
// by Jacobi (C09, relaxation 0.9), Gauss-Seidel (C17, one worker) and
// pseudo Gauss-Seidel (C14, relaxation 0.9, 1 to 8 threads), on the
// symbolic caches and, for C09 and C17, on the sparse matrices. The chain
// and its exit rates are made outside the measured time; every run builds
// its caches or matrices and releases them. Reports the iterations, the
// total seconds, the seconds per iteration and the heap peak of the run
// (MB: the vectors and the caches or matrices). The engine's text is
// captured.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "analyser/ctmc/engine/ChainJob.h"
#include "analyser/ctmc/engine/Configurations.h"
#include "analyser/ctmc/engine/GenericSolver.h"
#include "bench/ctmc/KanbanChain.h"
#include "bench/support/HeapCounter.h"

namespace {

using kelvor::ctmc::ProbVector;
using kelvor::ctmc::SteadyStateCheck;

template <class A>
void solve(benchmark::State& state, int n, uint32_t threads, bool sparse, const char* tag) {
  constexpr bool inPlace = std::is_same_v<typename A::Extraction, kelvor::sidd::ExtractionLINE>;
  constexpr bool blockWise = std::is_same_v<typename A::Extraction, kelvor::sidd::ExtractionBLOCK>;
  constexpr bool inverted = std::is_same_v<typename A::Diag, kelvor::sidd::InvertDiag>;
  kelvor::bench::CapturedStdout out(std::string(tag) + "-" + std::to_string(n) + "-" + std::to_string(threads));
  uint64_t iterations = 0;
  double seconds = 0;
  long peak = 0;
  {
    kelvor::bench::KanbanChain k(n);
    const uint64_t states = k.states();
    ProbVector d(states, true), one(1, true);
    d = 0.0;
    kelvor::ctmc::runChainJob<kelvor::ctmc::C02>(*k.chain, k.wholeBlock(), one, d);
    if (inverted)
      for (uint64_t i = 0; i < states; ++i) d[i] = d[i] == 0 ? 0 : 1 / d[i];
    for (auto _ : state) {
      const long before = kelvor::bench::heapStartPeak();
      ProbVector x(states, true), sum(states, true), b(states, true);
      x = 1.0 / static_cast<double>(states);
      sum = 0.0;
      b = 0.0;
      ProbVector y = inPlace ? ProbVector(x, true) : ProbVector(blockWise ? 0 : states, !blockWise);
      if (!inPlace && !blockWise) y = 0.0;
      kelvor::ctmc::GenericSolver s(threads);
      s.setRelaxation(0.9);
      const auto start = std::chrono::steady_clock::now();
      iterations =
          s.solve<A, SteadyStateCheck>(x, y, k.chain.get(), d, sum, b, 10000, 1, true, sparse, nullptr, true, true);
      const double took = kelvor::bench::seconds(start);
      state.SetIterationTime(took);
      seconds += took;
      peak = std::max(peak, kelvor::bench::heapPeak() - before);
    }
  }
  out.restore();
  const double runs = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["iterations"] = static_cast<double>(iterations);
  state.counters["totalSec"] = seconds / runs;
  state.counters["iterSec"] = seconds / runs / static_cast<double>(std::max<uint64_t>(iterations, 1));
  state.counters["peakMB"] = static_cast<double>(peak) / 1e6;
}

template <class A>
void add(const std::string& name, int n, uint32_t threads, bool sparse) {
  const std::string full = name + "/kanban_" + std::to_string(n) + "/threads:" + std::to_string(threads);
  benchmark::RegisterBenchmark(
      full.c_str(), [n, threads, sparse, name](benchmark::State& s) { solve<A>(s, n, threads, sparse, name.c_str()); })
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

const bool registered = [] {
  for (int n : {4, 5}) {
    add<kelvor::ctmc::C09>("jacobi", n, 1, false);
    add<kelvor::ctmc::C09>("jacobi-sparse", n, 1, true);
    add<kelvor::ctmc::C17>("gauss-seidel", n, 1, false);
    add<kelvor::ctmc::C17>("gauss-seidel-sparse", n, 1, true);
    for (uint32_t threads : {1u, 2u, 4u, 8u}) add<kelvor::ctmc::C14>("pseudo-gauss-seidel", n, threads, false);
  }
  return true;
}();

}  // namespace
