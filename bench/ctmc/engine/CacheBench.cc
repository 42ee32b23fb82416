// Building the chain's transition caches for the backward products of the
// Jacobi configuration (C09) over the whole reachability set of the Kanban
// system with N = 4 and 5 kanbans per cell: one pass per transition (the
// default) and all transitions in one pass (cache-at-once). The net, its
// reachability set and the chain are made outside the measured time; every
// iteration builds the caches and then drops them untimed. Time is the
// build alone. Reports the entries the build returns, the index-data
// records, their pairs and the bytes of their arrays, the heap the caches
// hold (cacheMB), the seconds per build and per drop, and the heap peak of
// the build (MB).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "analyser/ctmc/engine/ChainCaches.h"
#include "analyser/ctmc/engine/Configurations.h"
#include "bench/ctmc/KanbanChain.h"
#include "bench/support/HeapCounter.h"

namespace {

using kelvor::ctmc::C09;

void cacheBuild(benchmark::State& state, int n, bool atOnce) {
  kelvor::bench::chainOptions().cacheAtOnce.setValue(atOnce);
  kelvor::bench::KanbanChain k(n);
  kelvor::ctmc::FiniteCTMCModel& chain = *k.chain;
  const kelvor::ctmc::SubCTMCDescription block = k.wholeBlock();

  double entries = 0, seconds = 0, dropSeconds = 0, cacheBytes = 0, leftBytes = 0;
  long peak = 0;
  kelvor::bench::IndexDataTotals data;
  for (auto _ : state) {
    const long before = kelvor::bench::heapStartPeak();
    const auto start = std::chrono::steady_clock::now();
    const vesk::aux::LongInt count = chain.initCache<C09::MatrixExtraction>(block);
    const double s = kelvor::bench::seconds(start);
    state.SetIterationTime(s);
    seconds += s;
    peak = std::max(peak, kelvor::bench::heapPeak() - before);
    cacheBytes = static_cast<double>(kelvor::bench::heapLive() - before);
    entries = count.toDouble();
    data = kelvor::bench::indexDataTotals();
    const auto drop = std::chrono::steady_clock::now();
    chain.deleteCache<C09>();
    dropSeconds += kelvor::bench::seconds(drop);
    leftBytes = static_cast<double>(kelvor::bench::heapLive() - before);
  }
  // What a drop leaves behind piles up over the iterations; the first build
  // also makes the walks' effects, which stay, so the last one is judged.
  if (kelvor::bench::indexDataTotals().instances != 0 || leftBytes != 0)
    std::fprintf(stderr, "kanban %d: %.0f index-data records and %.0f bytes left after the caches were dropped\n", n,
                 kelvor::bench::indexDataTotals().instances, leftBytes);
  state.counters["states"] = static_cast<double>(k.states());
  state.counters["entries"] = entries;
  state.counters["records"] = data.instances;
  state.counters["pairs"] = data.entries;
  state.counters["dataMB"] = data.bytes / 1e6;
  state.counters["cacheMB"] = cacheBytes / 1e6;
  state.counters["buildSec"] = seconds / static_cast<double>(state.iterations());
  state.counters["dropSec"] = dropSeconds / static_cast<double>(state.iterations());
  state.counters["peakMB"] = static_cast<double>(peak) / 1e6;
}

const bool registered = [] {
  for (int n : {4, 5}) {
    for (bool atOnce : {false, true}) {
      const std::string name =
          std::string("cache_build/") + (atOnce ? "at_once" : "per_transition") + "/kanban_" + std::to_string(n);
      benchmark::RegisterBenchmark(name.c_str(), [n, atOnce](benchmark::State& s) { cacheBuild(s, n, atOnce); })
          ->Iterations(40)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace
