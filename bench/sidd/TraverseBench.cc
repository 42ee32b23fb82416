// The counting walk of the rate-matrix entries over the reachability set of
// the Kanban net (examples/kanban.andl) with N = 3, 4, 5 kanbans per cell,
// all transitions forward, caches at the middle level. Each run reports the
// states, the entries, the seconds of the first walk (which builds the
// caches) and of a second walk (which takes them), the cache positions
// stored, and the heap peak of the walks with their caches (MB).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "analyser/sidd/TraverseCountTransitions.h"
#include "bench/sidd/KanbanNet.h"
#include "bench/support/HeapCounter.h"
#include "common/idd/StateNr.h"

namespace {

using kelvor::bench::seconds;
using Index = kelvor::sidd::StaticIdd_<unsigned long>;
using Node = kelvor::sidd::SINode_<unsigned long>;
using Data = kelvor::sidd::CountTransitionsData;

struct CountPositions {
  uint32_t level;
  uint64_t positions = 0;
  bool useNode(Node& node) {
    if (node.level != level) return true;
    if (node.cacheAllocated)
      for (uint32_t t = 0; t < node.nrTransitions; ++t)
        for (const auto& [states, targets] : node.cacheMaps[t]) positions += targets.size();
    return false;
  }
};

void countWalk(benchmark::State& state, int n) {
  kelvor::bench::KanbanNet kanban(n, "");
  const kelvor::ptnet::PTNet* net = kanban.net.get();
  auto dict = kelvor::bench::KanbanCfg::genDict(kanban.plOrder);
  for (auto _ : state) {
    vesk::idd::Idd::init(dict.get(), vesk::idd::IDDInit{4000000, 22, 22, 22, 18, 20, 16, 65536, 512});
    {
      kelvor::bench::KanbanReach reach(kanban, false);
      const vesk::idd::Idd& rs = reach.rs;
      const long before = kelvor::bench::heapStartPeak();
      Index index(rs);
      const uint32_t level = net->getNrPlaces() / 2;
      kelvor::sidd::CacheInit<Node> init(level, net->getNrTrans());
      index.simpleTraverse_(index.getRoot(), init);
      index.unmark();
      std::vector<vesk::functions::FunctionArgument*> args(net->getNrTrans(), nullptr);
      double walk[2];
      vesk::aux::LongInt entries[2];
      for (int k = 0; k < 2; ++k) {
        std::vector<Data> data(net->getNrTrans(), Data(level));
        std::vector<Data*> pointers;
        for (Data& d : data) pointers.push_back(&d);
        const auto start = std::chrono::steady_clock::now();
        entries[k] =
            index.traverseStateTransitions<kelvor::sidd::CountTransitionsFWD, kelvor::sidd::CountTransitionsFWD, Data>(
                rs, reach.effects.data(), args.data(), reach.all, {}, {}, pointers.data());
        walk[k] = seconds(start);
      }
      CountPositions positions{level};
      index.simpleTraverse_(index.getRoot(), positions);
      index.unmark();
      state.counters["peakMB"] = double(kelvor::bench::heapPeak() - before) / 1e6;
      kelvor::bench::deleteCaches(index, level);
      state.counters["states"] = double(index.getStateNr());
      state.counters["entries"] = entries[0].toDouble();
      state.counters["firstWalkSec"] = walk[0];
      state.counters["cachedWalkSec"] = walk[1];
      state.counters["positions"] = double(positions.positions);
      state.SetLabel("entries " + entries[0].toString(true) +
                     (entries[0] == entries[1] ? "" : " (cached walk differs)"));
    }
    vesk::idd::Idd::done();
  }
}

const bool registered = [] {
  kelvor::bench::registerBlockSize();
  for (int n : {3, 4, 5}) {
    benchmark::RegisterBenchmark(("count_transitions/kanban_" + std::to_string(n)).c_str(),
                                 [n](benchmark::State& s) { countWalk(s, n); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
