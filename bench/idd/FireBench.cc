// Reachability of a token ring (n places, k tokens, each transition moves a
// token to the next place) by the three firing operations: breadth-first
// steps with fireAL, the same with the one-pass fireUnioAL, and chaining
// with the local fixpoint fireFixpAL. Reports the states and the nodes of
// the result and the fire cache's hit rate. The caches are kept small:
// every run starts from a collection, and the zeroed pages of a large table
// would be faulted in again inside the timed part.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "common/dd/BasicDictionary.h"
#include "common/idd/FireAL.h"
#include "common/idd/FireFixpAL.h"
#include "common/idd/FireUnioAL.h"
#include "common/idd/Idd.h"
#include "common/idd/Intsec.h"
#include "common/idd/Shape.h"
#include "common/idd/StateNr.h"
#include "common/idd/Unio.h"

namespace {

using vesk::idd::ActionList;
using vesk::idd::ALEl;
using vesk::idd::Idd;

constexpr uint32_t kTokens = 6;

void quietGc() {
  std::fflush(stdout);
  const int saved = dup(1);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, 1);
  Idd::gc();
  std::fflush(stdout);
  dup2(saved, 1);
  close(null);
  close(saved);
}

struct Ring {
  uint32_t n;
  vesk::dd::BasicDictionary dict;
  std::vector<std::unique_ptr<ActionList>> trans;
  Idd init;

  explicit Ring(uint32_t n) : n(n), dict(n) {
    Idd::init(&dict, vesk::idd::IDDInit{2000000, 20, 18, 18, 16, 16, 16, 65536, 256});
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t from = i;
      const uint32_t to = (i + 1) % n;
      auto al = std::make_unique<ActionList>(2);
      ALEl& lo = (*al)[0];
      ALEl& hi = (*al)[1];
      lo.var = from < to ? from : to;
      hi.var = from < to ? to : from;
      ALEl& take = from < to ? lo : hi;
      ALEl& give = from < to ? hi : lo;
      take.type = ALEl::SHIFT;
      take.shift = -1;
      take.lo = 1;
      give.type = ALEl::SHIFT;
      give.shift = 1;
      trans.push_back(std::move(al));
    }
    init = Idd(Idd::EQUAL, 0, kTokens);
    for (uint32_t v = 1; v < n; ++v) init = vesk::idd::intsec(init, Idd(Idd::EQUAL, v, 0));
  }
  ~Ring() {
    init = Idd();
    Idd::done();
  }
};

template <class Step>
void runReach(benchmark::State& state, Step step) {
  Ring ring(static_cast<uint32_t>(state.range(0)));
  Idd result;
  uint64_t hits = 0;
  uint64_t lookups = 0;
  for (auto _ : state) {
    state.PauseTiming();
    result = Idd();
    quietGc();
    const auto* cache = Idd::getFireOpCache();
    const uint32_t h0 = cache->hits;
    const uint32_t m0 = cache->misses;
    state.ResumeTiming();
    Idd s = ring.init;
    for (;;) {
      Idd next = step(ring, s);
      if (vesk::idd::equal(next, s)) break;
      s = next;
    }
    result = s;
    state.PauseTiming();
    hits += cache->hits - h0;
    lookups += (cache->hits - h0) + (cache->misses - m0);
    state.ResumeTiming();
  }
  state.counters["states"] = std::stod(vesk::idd::getStateNr(result).toString(false));
  state.counters["nodes"] = vesk::idd::getNodeNr(result);
  state.counters["hitRate"] = lookups == 0 ? 0.0 : static_cast<double>(hits) / static_cast<double>(lookups);
}

void BM_BfsFireAL(benchmark::State& state) {
  runReach(state, [](Ring& r, const Idd& s) {
    Idd next = s;
    for (const auto& t : r.trans) next = vesk::idd::unio(next, vesk::idd::fireAL(s, t.get()));
    return next;
  });
}

void BM_BfsFireUnioAL(benchmark::State& state) {
  runReach(state, [](Ring& r, const Idd& s) {
    Idd next = s;
    for (const auto& t : r.trans) next = vesk::idd::fireUnioAL(s, next, t.get());
    return next;
  });
}

void BM_ChainingFireFixpAL(benchmark::State& state) {
  runReach(state, [](Ring& r, const Idd& s) {
    Idd next = s;
    for (const auto& t : r.trans) next = vesk::idd::fireFixpAL(next, t.get());
    return next;
  });
}

BENCHMARK(BM_BfsFireAL)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BfsFireUnioAL)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainingFireFixpAL)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace
