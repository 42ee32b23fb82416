// Unions and intersections of large random sets of markings. Each run
// starts with empty caches (a collection between iterations, not timed) and
// reports the operands' and the result's node counts, the basic cache's hit
// rate and the nodes created per operation.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <vector>

#include "common/dd/BasicDictionary.h"
#include "common/idd/Idd.h"
#include "common/idd/Intsec.h"
#include "common/idd/Unio.h"

namespace {

using vesk::idd::Idd;

constexpr uint32_t kVars = 24;
constexpr uint32_t kMaxVal = 6;

// Collection without its two report lines on standard output.
void quietGc() {
  // Text still buffered at this point would otherwise be written to /dev/null after the
  // redirection.
  std::fflush(stdout);
  const int saved = dup(1);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, 1);
  Idd::gc();
  // Pushes out the collection's lines while descriptor 1 still points to /dev/null; flushed later,
  // they would appear on the real output.
  std::fflush(stdout);
  dup2(saved, 1);
  // Both extra descriptors are closed because this runs once per iteration and would otherwise use
  // up two more each time.
  close(null);
  close(saved);
}

// Counts by traversal from the root. unMark follows on the same root so that marks do not carry
// over into a later count, which may meet shared nodes.
uint32_t nodeCount(const Idd& s) {
  struct Count {
    uint32_t n = 0;
    void visit(uint32_t, const vesk::idd::Node&) { ++n; }
  } c;
  Idd::accept_(s.getRoot(), c);
  Idd::unMark(s.getRoot());
  return c.n;
}

// A union of random boxes: each variable in a random interval of [0, kMaxVal].
Idd randomSet(std::mt19937& rng, uint32_t boxes) {
  std::uniform_int_distribution<uint32_t> val(0, kMaxVal);
  // A default Idd serves as the empty set here, the neutral start for the unions; with boxes = 0
  // it is returned as is.
  Idd s;
  for (uint32_t k = 0; k < boxes; ++k) {
    Idd box(Idd::ALL);
    for (uint32_t v = 0; v < kVars; ++v) {
      uint32_t lo = val(rng);
      uint32_t hi = val(rng);
      // Two independent draws become ordered bounds: 5 and 2 give [2, 5], and equal draws fix the
      // variable to one value.
      if (lo > hi) std::swap(lo, hi);
      box = vesk::idd::intsec(box, Idd(Idd::GREATER_EQUAL, v, lo));
      box = vesk::idd::intsec(box, Idd(Idd::LESS_EQUAL, v, hi));
    }
    s = vesk::idd::unio(s, box);
  }
  return s;
}

// Ties the package's lifetime to a scope. dict is initialised before the constructor body passes
// its address on, and destroyed after the destructor body has called done.
struct Package {
  vesk::dd::BasicDictionary dict{kVars};
  Package() { Idd::init(&dict, vesk::idd::IDDInit{8000000, 23, 23, 21, 21, 20, 20, 2097152, 1024}); }
  ~Package() { Idd::done(); }
};

template <class Op>
void runBinary(benchmark::State& state, Op op) {
  // Declared before the sets a and b so that they are destroyed first, while the package is still
  // initialised.
  Package pkg;
  // The fixed seed gives the union and the intersection the same operands for the same argument. b
  // continues the sequence after a, so it is drawn from different numbers.
  std::mt19937 rng(42);
  const auto boxes = static_cast<uint32_t>(state.range(0));
  const Idd a = randomSet(rng, boxes);
  const Idd b = randomSet(rng, boxes);
  uint64_t hits = 0;
  uint64_t lookups = 0;
  uint64_t created = 0;
  uint32_t resultNodes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The previous r has gone out of scope by now, while a and b are still held. The counters are
    // read after the collection, so the differences below cover the operation alone.
    quietGc();
    const auto* cache = Idd::getBasicOpCache();
    const uint32_t h0 = cache->hits;
    const uint32_t m0 = cache->misses;
    const uint32_t n0 = Idd::getOvNodeNr();
    state.ResumeTiming();
    Idd r = op(a, b);
    benchmark::DoNotOptimize(r.getRoot());
    state.PauseTiming();
    hits += cache->hits - h0;
    // Lookups are hits plus misses: 30 new hits and 10 new misses add 40, a hit rate of 0.75.
    lookups += (cache->hits - h0) + (cache->misses - m0);
    created += Idd::getOvNodeNr() - n0;
    resultNodes = nodeCount(r);
    state.ResumeTiming();
  }
  state.counters["nodesA"] = nodeCount(a);
  state.counters["nodesB"] = nodeCount(b);
  state.counters["nodesResult"] = resultNodes;
  state.counters["hitRate"] = lookups == 0 ? 0.0 : static_cast<double>(hits) / static_cast<double>(lookups);
  // These totals grow with the number of iterations, so the library divides them by it; the hit
  // rate is already a ratio.
  state.counters["lookups"] = benchmark::Counter(static_cast<double>(lookups), benchmark::Counter::kAvgIterations);
  state.counters["created"] = benchmark::Counter(static_cast<double>(created), benchmark::Counter::kAvgIterations);
}

void BM_Union(benchmark::State& state) {
  runBinary(state, [](const Idd& a, const Idd& b) { return vesk::idd::unio(a, b); });
}

void BM_Intersection(benchmark::State& state) {
  runBinary(state, [](const Idd& a, const Idd& b) { return vesk::idd::intsec(a, b); });
}

BENCHMARK(BM_Union)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Intersection)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
