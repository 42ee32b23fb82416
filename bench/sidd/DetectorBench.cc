// The run detector over the pair streams that one cached group produces:
// long progressions, constant column-step stretches, and noise. Reports
// pairs per second and the words stored per pair.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "analyser/policy/ValueMode.h"
#include "analyser/sidd/CacheEntry.h"
#include "analyser/sidd/IndexDataCollector.h"
#include "tests/analyser/sidd/BlockSizeOption.h"

namespace {

using Index = unsigned long;
using Pairs = std::vector<std::pair<Index, Index>>;
using kelvor::ctmc::MV;

constexpr std::size_t kPairs = 200000;

// Progressions of 50 to 2,000 pairs, each broken in both steps.
Pairs progressions() {
  std::mt19937_64 rng(1);
  Pairs p;
  Index row = 0, col = 0;
  while (p.size() < kPairs) {
    const Index dr = 1 + rng() % 3, dc = 1 + rng() % 5, len = 50 + rng() % 1950;
    for (Index k = 0; k < len && p.size() < kPairs; ++k) p.emplace_back(row += dr, col += dc);
    row += 7, col += 11;
  }
  return p;
}

// A constant column step with varying row steps, in stretches of 100 to
// 1,000 pairs.
Pairs columnSteps() {
  std::mt19937_64 rng(2);
  Pairs p;
  Index row = 0, col = 0;
  while (p.size() < kPairs) {
    const Index dc = 1 + rng() % 4, len = 100 + rng() % 900;
    for (Index k = 0; k < len && p.size() < kPairs; ++k) p.emplace_back(row += 1 + rng() % 3, col += dc);
  }
  return p;
}

// Random row and column moves: everything ends in the explicit list.
Pairs noise() {
  std::mt19937_64 rng(3);
  Pairs p;
  Index row = 0, col = 1000000;
  while (p.size() < kPairs) p.emplace_back(row += 1 + rng() % 5, col += rng() % 101 - 50);
  return p;
}

void detect(benchmark::State& state, Pairs (*make)()) {
  kelvor::sidd::test::registerBlockSize(100);
  const Pairs stream = make();
  uint64_t words = 0;
  for (auto _ : state) {
    kelvor::sidd::IndexDataCollector_<Index> c;
    for (const auto& [r, col] : stream) c.checkForInstance<MV>(r, col);
    c.createRemainingInstances<MV>();
    state.PauseTiming();
    words = 0;
    for (auto* d : c.instances()) {
      words += d->arraySize();
      if (d->getType() != 1 && d->getType() != 3) delete d;
    }
    kelvor::sidd::CacheEntry_<Index>::clearLookUpTable();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
  state.counters["words/pair"] = static_cast<double>(words) / static_cast<double>(stream.size());
}

void BM_DetectProgressions(benchmark::State& state) { detect(state, progressions); }
void BM_DetectColumnSteps(benchmark::State& state) { detect(state, columnSteps); }
void BM_DetectNoise(benchmark::State& state) { detect(state, noise); }
BENCHMARK(BM_DetectProgressions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetectColumnSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetectNoise)->Unit(benchmark::kMillisecond);

}  // namespace
