// The store of visited markings filled with distinct markings of 16 places
// (as a simulation meets them, one add per step, every fourth a revisit),
// at 10^6 and 10^7 markings. Reports adds per second and the peak heap.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <vector>

#include "analyser/simulation/StateSpace.h"
#include "bench/support/HeapCounter.h"

namespace {

struct Payload {
  double prob = 0;
};

constexpr unsigned places = 16;

// The k-th marking: k spread over the places in base 8, so markings differ
// in several places, as neighbouring states of a net do.
void markingOf(uint64_t k, std::vector<unsigned>& m) {
  for (unsigned p = 0; p < places; ++p) {
    m[p] = static_cast<unsigned>(k & 7);
    k >>= 3;
  }
}

void fill(benchmark::State& state) {
  const auto distinct = static_cast<uint64_t>(state.range(0));
  std::vector<unsigned> m(places);
  long peak = 0;
  for (auto _ : state) {
    const long before = kelvor::bench::heapStartPeak();
    kelvor::statespace::StateSpace<Payload> store;
    for (uint64_t k = 0; k < distinct; ++k) {
      markingOf(k, m);
      store.add(std::span<const unsigned>(m));
      if (k % 3 == 0) {
        markingOf(k / 2, m);
        store.add(std::span<const unsigned>(m));
      }
    }
    benchmark::DoNotOptimize(store.highWater());
    peak = kelvor::bench::heapPeak() - before;
  }
  const double adds = double(distinct) * 4 / 3;
  state.counters["adds/s"] = benchmark::Counter(adds, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["peakMB"] = double(peak) / (1024.0 * 1024.0);
  state.counters["bytes/marking"] = double(peak) / double(distinct);
}

BENCHMARK(fill)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
