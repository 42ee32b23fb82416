// Times every place- and transition-ordering heuristic on a generated net of
// 2,000 places and 2,000 transitions: a ring whose transitions also read and
// feed a far place, so the heuristics meet long and short arcs alike.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "analyser/net/ptnet/Marking.h"
#include "analyser/net/ptnet_order/AutoPlOrder.h"
#include "analyser/net/ptnet_order/ForceOrder.h"
#include "analyser/net/ptnet_order/QuelmWeight.h"
#include "analyser/net/ptnet_order/SimplePlOrders.h"
#include "analyser/net/ptnet_order/SpanningTreeOrder.h"
#include "analyser/net/ptnet_order/TransOrders.h"
#include "tests/analyser/net/ptnet_order/TestNets.h"

namespace {

using namespace kelvor::ptnet;

constexpr unsigned kSize = 2000;

// Holds the generated net and its initial marking. The marking is built last, from the net with
// its places and arcs complete.
struct BenchNet {
  kelvor::test::TestNet net;
  std::unique_ptr<PTNetBasicMarking> m0;

  BenchNet() {
    // Every tenth place starts with one token, 200 in all.
    for (unsigned i = 0; i < kSize; ++i) net.place("p" + std::to_string(i), i % 10 == 0 ? 1 : 0);
    for (unsigned i = 0; i < kSize; ++i) {
      const std::string t = "t" + std::to_string(i);
      net.trans(t);
      net.pt("p" + std::to_string(i), t);
      // The modulus wraps the far arcs into the valid places. Transition t1 takes from p1 and p10
      // and feeds p2 and p18; t1999 takes from p1999 and p1996 and feeds p0 and p1992.
      net.pt("p" + std::to_string((i * 7 + 3) % kSize), t);
      net.tp(t, "p" + std::to_string((i + 1) % kSize));
      // For i = 333, 833, 1333 and 1833 this is the same place as the ring's next one, so both
      // output arcs name it: 333 * 13 + 5 = 4334, which wraps to 334.
      net.tp(t, "p" + std::to_string((i * 13 + 5) % kSize));
    }
    m0 = std::make_unique<PTNetBasicMarking>(net.net());
  }
};

// Built on the first call and then shared by all the benchmarks, so a change made to the net by
// one heuristic would be seen by the next.
BenchNet& benchNet() {
  static BenchNet n;
  return n;
}

template <class F>
void run(benchmark::State& state, F make) {
  // Fetched before the loop, which keeps the building of the net out of the measured time.
  BenchNet& n = benchNet();
  for (auto _ : state) benchmark::DoNotOptimize(make(n));
}

void BM_Plain(benchmark::State& s) {
  run(s, [](BenchNet& n) { return genPlainPlOrder(n.net.net()); });
}
void BM_AlphaNum(benchmark::State& s) {
  run(s, [](BenchNet& n) { return genAlphaNumPlOrder(n.net.net()); });
}
void BM_Quelm(benchmark::State& s) {
  run(s, [](BenchNet& n) { return genQuelmPlOrder(n.net.net()); });
}
void BM_Quelm2(benchmark::State& s) {
  run(s, [](BenchNet& n) { return genQuelmPlOrder2(n.net.net(), *n.m0); });
}
void BM_SpanningTree(benchmark::State& s) {
  run(s, [](BenchNet& n) { return genSpanningTreePlOrder(n.net.net(), *n.m0); });
}
void BM_Force(benchmark::State& s) {
  run(s, [](BenchNet& n) { return genForcePlOrder(n.net.net()); });
}
void BM_Automatic(benchmark::State& s) {
  run(s, [](BenchNet& n) { return genAutoPlOrder(n.net.net(), *n.m0); });
}
void BM_SaturationTrOrder(benchmark::State& s) {
  // The place order is an input here and is computed once, outside the timing. The lambda's
  // reference to it stays valid because run returns before order is destroyed.
  auto order = genPlainPlOrder(benchNet().net.net());
  run(s, [&order](BenchNet& n) { return genSaturationTrOrder(n.net.net(), *order); });
}

BENCHMARK(BM_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlphaNum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quelm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quelm2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpanningTree)->Unit(benchmark::kMillisecond);
// One fixed iteration stops the library from repeating the call to reach its minimum time, so the
// reported time is a single measurement.
BENCHMARK(BM_Force)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Automatic)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SaturationTrOrder)->Unit(benchmark::kMillisecond);

}  // namespace
