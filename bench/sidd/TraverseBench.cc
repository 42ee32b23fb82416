// The counting walk of the rate-matrix entries over the reachability set of
// the Kanban net (examples/kanban.andl) with N = 3, 4, 5 kanbans per cell,
// all transitions forward, caches at the middle level. Each run reports the
// states, the entries, the seconds of the first walk (which builds the
// caches) and of a second walk (which takes them), the cache positions
// stored, and the heap peak of the walks with their caches (MB).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/dd_alg/SingleFireSatReach.h"
#include "analyser/net/andl_parser/AndlParser.h"
#include "analyser/net/ptnet/Marking.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net_dd/ALBasedNetDDInterface.h"
#include "analyser/net_dd/PTNetIddConfig.h"
#include "analyser/options/BasicOption.h"
#include "analyser/options/OptionsRegistry.h"
#include "analyser/sidd/LayerVisitors.h"
#include "analyser/sidd/TraverseCountTransitions.h"
#include "bench/support/HeapCounter.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "common/idd/StateNr.h"

namespace {

using Cfg = kelvor::ptnet_idd::PTNetIddConfig;
using NetDD = kelvor::net_dd::ALBasedNetDDInterface<Cfg>;
using Index = kelvor::sidd::StaticIdd_<unsigned long>;
using Node = kelvor::sidd::SINode_<unsigned long>;
using Data = kelvor::sidd::CountTransitionsData;

std::string kanbanFile(int n) {
  std::ifstream in(std::string(KELVOR_SOURCE_DIR) + "/examples/kanban.andl");
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  // The counts themselves: a constant keeps the value of its first reading.
  for (size_t at = s.find(" = N;"); at != std::string::npos; at = s.find(" = N;", at))
    s.replace(at, 5, " = " + std::to_string(n) + ";");
  const std::string file = "/tmp/bench_sidd_kanban_" + std::to_string(n) + ".andl";
  std::ofstream(file) << s;
  return file;
}

double seconds(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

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
  vesk::functions::SIMFunctionBuilder builder(vesk::functions::fReg());
  vesk::functions::BisonFunctionParser parser(builder);
  std::unique_ptr<kelvor::ptnet::PTNet> net(kelvor::ptnet::parseANDL(&parser, kanbanFile(n)));
  kelvor::aux::Ordering<const kelvor::ptnet::Place*> plOrder(net->getNrPlaces());
  for (uint32_t i = 0; i < net->getNrPlaces(); ++i) plOrder.assign(i, net->getPlaces()[i]);
  kelvor::aux::Ordering<const kelvor::ptnet::Trans*> trOrder(net->getNrTrans());
  for (uint32_t i = 0; i < net->getNrTrans(); ++i) trOrder.assign(i, net->getTrans()[i]);
  auto dict = Cfg::genDict(plOrder);
  for (auto _ : state) {
    vesk::idd::Idd::init(dict.get(), vesk::idd::IDDInit{4000000, 22, 22, 22, 18, 20, 16, 65536, 512});
    {
      NetDD netDD(*net, plOrder, trOrder, builder, true);
      kelvor::dd_alg::SingleFireSatReach<NetDD> alg(netDD, 1000000);
      const vesk::idd::Idd rs = alg.fwdReach(Cfg::makeDD(kelvor::ptnet::PTNetBasicMarking(*net), *net, 1));
      std::vector<std::unique_ptr<Cfg::AL>> lists;
      std::vector<const vesk::idd::ALEl*> effects;
      vesk::ulist::UList all;
      for (uint32_t t = 0; t < net->getNrTrans(); ++t) {
        lists.push_back(Cfg::makeAL(net->getTrans()[t], plOrder));
        effects.push_back(lists.back()->getRep());
        all.append(t);
      }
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
                rs, effects.data(), args.data(), all, {}, {}, pointers.data());
        walk[k] = seconds(start);
      }
      CountPositions positions{level};
      index.simpleTraverse_(index.getRoot(), positions);
      index.unmark();
      state.counters["peakMB"] = double(kelvor::bench::heapPeak() - before) / 1e6;
      kelvor::sidd::CacheEntry_<unsigned long>::clearLookUpTable();
      kelvor::sidd::CacheDelete<Node> del(level);
      index.simpleTraverse_(index.getRoot(), del);
      index.unmark();
      state.counters["states"] = double(index.getStateNr());
      state.counters["entries"] = std::strtod(entries[0].toString(false).c_str(), nullptr);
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
  // The cache entries read the block size, as the driver registers it.
  static kelvor::options::BasicOption<int> blockSize(
      "block-size", "specify the minimal length of consecutive cache data blocks", 100, "");
  static kelvor::options::OptionsRegistry registry;
  registry.registerOption(&blockSize);
  kelvor::options::oReg(&registry);
  for (int n : {3, 4, 5}) {
    benchmark::RegisterBenchmark(("count_transitions/kanban_" + std::to_string(n)).c_str(),
                                 [n](benchmark::State& s) { countWalk(s, n); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
