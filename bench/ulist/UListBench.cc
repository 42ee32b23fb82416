// Pooled lists in the pattern of the decision diagram nodes: many short
// lists (children and bounds of a node), heavy sharing between the node
// table, the operation caches and temporaries, and frequent equality tests
// of separately built contents against stored ones.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "common/ulist/UList.h"

namespace {

using vesk::ulist::UList;

UList build(uint32_t length, uint32_t seed) {
  UList l;
  for (uint32_t k = 0; k < length; ++k) l.append(seed + k * 3);
  return l;
}

// Building a short list and releasing it at once.
void BM_CreateRelease(benchmark::State& state) {
  const auto length = static_cast<uint32_t>(state.range(0));
  uint32_t seed = 0;
  for (auto _ : state) {
    UList l = build(length, ++seed);
    benchmark::DoNotOptimize(l.front());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CreateRelease)->Arg(2)->Arg(4)->Arg(8);

// Sharing one list into many holders and releasing them again.
void BM_CopyRelease(benchmark::State& state) {
  UList source = build(static_cast<uint32_t>(state.range(0)), 1);
  std::vector<UList> holders(1024);
  for (auto _ : state) {
    for (UList& h : holders) h = source;
    for (UList& h : holders) h.clear();
  }
  state.SetItemsProcessed(state.iterations() * holders.size());
}
BENCHMARK(BM_CopyRelease)->Arg(4);

// Changing a shared list: the copy before the change.
void BM_CopyOnWrite(benchmark::State& state) {
  UList source = build(static_cast<uint32_t>(state.range(0)), 1);
  for (auto _ : state) {
    UList mine = source;
    mine.append(99);
    benchmark::DoNotOptimize(mine.back());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CopyOnWrite)->Arg(4);

// Equal contents built separately: value walk, merge of storage, release of
// the duplicate cells.
void BM_CompareSeparate(benchmark::State& state) {
  const auto length = static_cast<uint32_t>(state.range(0));
  UList stored = build(length, 7);
  for (auto _ : state) {
    UList fresh = build(length, 7);
    benchmark::DoNotOptimize(fresh == stored);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CompareSeparate)->Arg(2)->Arg(4)->Arg(8);

// Repeated comparison of contents that already share their cells.
void BM_CompareShared(benchmark::State& state) {
  UList a = build(static_cast<uint32_t>(state.range(0)), 7);
  UList b = build(static_cast<uint32_t>(state.range(0)), 7);
  (void)(a == b);
  for (auto _ : state) benchmark::DoNotOptimize(a == b);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CompareShared)->Arg(4);

// Contents that differ only in their last value.
void BM_CompareUnequal(benchmark::State& state) {
  const auto length = static_cast<uint32_t>(state.range(0));
  UList a = build(length, 7);
  UList b = build(length - 1, 7);
  b.append(1);
  for (auto _ : state) benchmark::DoNotOptimize(a == b);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CompareUnequal)->Arg(4);

// A node table in miniature: each step builds the children and bounds of a
// candidate node, compares them with the entry of their slot, keeps the
// stored cells on a hit and replaces the entry on a miss. Most candidates
// repeat stored contents, as in a unique table; cache copies keep a second
// share of recent entries alive.
void BM_NodeTableChurn(benchmark::State& state) {
  constexpr uint32_t kSlots = 4096;
  constexpr size_t kCache = 512;
  std::vector<UList> children(kSlots), bounds(kSlots), cache(kCache);
  std::mt19937 rng(42);
  std::uniform_int_distribution<uint32_t> slotOf(0, kSlots - 1), coin(0, 3), any;
  uint64_t hits = 0;
  size_t next = 0;
  for (auto _ : state) {
    const uint32_t slot = slotOf(rng);
    const uint32_t key = coin(rng) == 0 ? any(rng) : slot;
    const uint32_t n = 1 + key % 4;
    UList c, b;
    for (uint32_t k = 0; k <= n; ++k) c.append((key >> (2 * k)) & 3);
    for (uint32_t k = 0; k < n; ++k) b.append(2 * k + 1 + key % 7);
    if (c == children[slot] && b == bounds[slot]) {
      ++hits;
    } else {
      children[slot] = c;
      bounds[slot] = b;
    }
    cache[next++ % kCache] = children[slot];
  }
  state.counters["hit rate"] = benchmark::Counter(double(hits) / double(state.iterations()));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NodeTableChurn);

}  // namespace
