// The steady-state detector on AR(1) sequences x' = μ + φ(x - μ) + e, fed
// until it detects the steady state at 1 % precision: observations needed,
// observations per second and the detector's peak heap, for φ = 0, 0.9 and
// 0.99 (the longer the memory of the sequence, the more it needs).
#include <benchmark/benchmark.h>

#include <random>

#include "analyser/simulation/Skart.h"
#include "bench/support/HeapCounter.h"

namespace {

void detect(benchmark::State& state) {
  const double phi = double(state.range(0)) / 100;
  double observations = 0;
  long peak = 0;
  for (auto _ : state) {
    std::mt19937_64 random(1);
    std::normal_distribution<double> noise(0, 1);
    const long before = kelvor::bench::heapStartPeak();
    kelvor::simulation::Skart skart(0.99, 0.01);
    double x = 10;
    size_t n = 0;
    do {
      x = 10 + phi * (x - 10) + noise(random);
      ++n;
    } while (!skart.add(x));
    peak = kelvor::bench::heapPeak() - before;
    observations = double(n);
  }
  state.counters["observations"] = observations;
  state.counters["obs/s"] = benchmark::Counter(observations, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["peakMB"] = double(peak) / (1024.0 * 1024.0);
}

BENCHMARK(detect)->Arg(0)->Arg(90)->Arg(99)->Unit(benchmark::kMillisecond);

}  // namespace
