// The dependency-aware state partition (DistributionPolicyStates) over the
// chain of the Kanban system with N kanbans per cell, for 4 and 8 threads
// with the default task-thread ratio (4) and merge factor (2). The
// reachability set and the chain are built outside the measured time, and
// a garbage collection before each partition empties the operation
// caches; the partition's own printout is captured. Reports the states,
// the phases, the blocks of the largest phase and of all phases, the
// seconds and the peak heap (MB) of one partition.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "analyser/ctmc/engine/DistributionPolicyStates.h"
#include "bench/ctmc/KanbanChain.h"
#include "bench/support/HeapCounter.h"

namespace {

void BM_Partition(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto threads = static_cast<uint32_t>(state.range(1));
  kelvor::bench::CapturedStdout out("partition-" + std::to_string(n) + "-" + std::to_string(threads));
  long peak = 0;
  double states = 0;
  double seconds = 0;
  size_t phases = 0;
  size_t largest = 0;
  size_t blocks = 0;
  {
    kelvor::bench::KanbanChain k(n);
    states = static_cast<double>(k.states());
    for (auto _ : state) {
      // Every partition starts without the operation caches of the one before.
      vesk::idd::Idd::gc();
      const long before = kelvor::bench::heapStartPeak();
      const auto start = std::chrono::steady_clock::now();
      const kelvor::ctmc::Partition partition = kelvor::ctmc::DistributionPolicyStates::makeDistribution(
          *k.chain, k.chain->getStochasticTransitions(), threads);
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      peak = std::max(peak, kelvor::bench::heapPeak() - before);
      phases = partition.size();
      largest = 0;
      blocks = 0;
      for (const auto& phase : partition) {
        largest = std::max(largest, phase.size());
        blocks += phase.size();
      }
    }
  }
  out.restore();
  state.counters["states"] = states;
  state.counters["phases"] = static_cast<double>(phases);
  state.counters["blocks_max"] = static_cast<double>(largest);
  state.counters["blocks_total"] = static_cast<double>(blocks);
  state.counters["seconds"] = seconds / static_cast<double>(state.iterations());
  state.counters["peak_heap_MB"] = static_cast<double>(peak) / 1e6;
}

BENCHMARK(BM_Partition)->ArgsProduct({{4, 5}, {4, 8}})->ArgNames({"N", "threads"})->Unit(benchmark::kMillisecond);

}  // namespace
