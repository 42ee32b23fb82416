// Cache building and the whole-matrix product replayed from the caches, over
// the reachability set of the Kanban net (examples/kanban.andl) with N = 4
// and 5 kanbans per cell, all transitions forward, caches at the middle
// level. The states are cut into blocks by the value of the root place; a
// job per block replays its own caches, the jobs shared out over 1, 2 and 4
// threads. Each run reports the states, the entries, the seconds of
// building, the bytes the caches hold, the seconds of one product per
// thread count and the heap peak (MB); the index-data statistics block is
// printed after building.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "analyser/ctmc/policy/Analysis.h"
#include "analyser/ctmc/policy/Kernels.h"
#include "analyser/ctmc/policy/MultArg.h"
#include "analyser/dd_alg/SingleFireSatReach.h"
#include "analyser/mult/ProbVector.h"
#include "analyser/net/andl_parser/AndlParser.h"
#include "analyser/net/ptnet/Marking.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net_dd/ALBasedNetDDInterface.h"
#include "analyser/net_dd/PTNetIddConfig.h"
#include "analyser/options/BasicOption.h"
#include "analyser/options/OptionsRegistry.h"
#include "analyser/sidd/IndexDataStats.h"
#include "analyser/sidd/LayerVisitors.h"
#include "analyser/sidd/LowerLevelArgument.h"
#include "analyser/sidd/TraverseDataCompute.h"
#include "analyser/sidd/TraverseInit.h"
#include "analyser/sidd/TraverseStateTransitions.h"
#include "bench/support/HeapCounter.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "common/functions/parser/FunctionParser.h"
#include "common/idd/Idd.h"
#include "common/idd/Intsec.h"

namespace {

using Cfg = kelvor::ptnet_idd::PTNetIddConfig;
using NetDD = kelvor::net_dd::ALBasedNetDDInterface<Cfg>;
using Index = kelvor::sidd::StaticIdd_<unsigned long>;
using Node = kelvor::sidd::SINode_<unsigned long>;
using Vec = kelvor::mult::ProbVector<double, unsigned long>;
struct NoModel {};
using Arg = kelvor::ctmc::mult_arg<Vec, NoModel>;
using Compute = kelvor::sidd::TraverseDataCompute_<unsigned long, Arg>;
using Build = kelvor::sidd::BuildALLFWDMV;
using Replay = kelvor::ctmc::Analysis<kelvor::ctmc::BasicSimpleMatrixVector, Build, void, void, void, void>;

std::string kanbanFile(int n) {
  std::ifstream in(std::string(KELVOR_SOURCE_DIR) + "/examples/kanban.andl");
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  for (size_t at = s.find(" = N;"); at != std::string::npos; at = s.find(" = N;", at))
    s.replace(at, 5, " = " + std::to_string(n) + ";");
  const std::string file = "/tmp/bench_sidd_cache_kanban_" + std::to_string(n) + ".andl";
  std::ofstream(file) << s;
  return file;
}

double seconds(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void cacheBench(benchmark::State& state, int n) {
  vesk::functions::SIMFunctionBuilder builder(vesk::functions::fReg());
  vesk::functions::BisonFunctionParser parser(builder);
  std::unique_ptr<kelvor::ptnet::PTNet> net(kelvor::ptnet::parseANDL(&parser, kanbanFile(n)));
  const uint32_t places = net->getNrPlaces(), transitions = net->getNrTrans();
  kelvor::aux::Ordering<const kelvor::ptnet::Place*> plOrder(places);
  std::map<std::string, unsigned> ids;
  for (uint32_t i = 0; i < places; ++i) {
    plOrder.assign(i, net->getPlaces()[i]);
    ids[net->getPlaces()[i]->getName()] = i;
  }
  kelvor::aux::Ordering<const kelvor::ptnet::Trans*> trOrder(transitions);
  for (uint32_t i = 0; i < transitions; ++i) trOrder.assign(i, net->getTrans()[i]);
  std::vector<std::unique_ptr<vesk::functions::Function>> rates;
  for (uint32_t t = 0; t < transitions; ++t) {
    rates.emplace_back(vesk::functions::parseFunctionString(parser, net->getTrans()[t]->getFunction()));
    rates.back()->setVariableIds(ids, {});
  }
  auto dict = Cfg::genDict(plOrder);
  for (auto _ : state) {
    vesk::idd::Idd::init(dict.get(), vesk::idd::IDDInit{4000000, 22, 22, 22, 18, 20, 16, 65536, 512});
    {
      NetDD netDD(*net, plOrder, trOrder, builder, true);
      kelvor::dd_alg::SingleFireSatReach<NetDD> alg(netDD, 1000000);
      const vesk::idd::Idd rs = alg.fwdReach(Cfg::makeDD(kelvor::ptnet::PTNetBasicMarking(*net), *net, 1));
      std::vector<std::unique_ptr<Cfg::AL>> lists;
      std::vector<const vesk::idd::ALEl*> effects;
      vesk::ulist::UList all, none;
      for (uint32_t t = 0; t < transitions; ++t) {
        lists.push_back(Cfg::makeAL(net->getTrans()[t], plOrder));
        effects.push_back(lists.back()->getRep());
        all.append(t);
      }
      // One block per value of the root place, made once and held while
      // the caches live.
      std::vector<vesk::idd::Idd> blocks;
      for (uint32_t v = 0; v <= static_cast<uint32_t>(n); ++v) {
        vesk::idd::Idd b = vesk::idd::intsec(rs, vesk::idd::Idd(vesk::idd::Idd::GREATER_EQUAL, 0, v));
        b = vesk::idd::intsec(b, vesk::idd::Idd(vesk::idd::Idd::LESS, 0, v + 1));
        if (b.getRoot() != vesk::idd::Idd::EMPTY) blocks.push_back(b);
      }

      const long before = kelvor::bench::heapStartPeak();
      Index index(rs);
      const uint32_t level = places / 2;
      kelvor::sidd::CacheInit<Node> init(level, transitions);
      index.simpleTraverse_(index.getRoot(), init);
      index.unmark();
      const long beforeCaches = kelvor::bench::heapLive();
      std::vector<vesk::functions::FunctionArgument*> unused(transitions, nullptr);
      const auto start = std::chrono::steady_clock::now();
      vesk::aux::LongInt entries(0);
      for (const vesk::idd::Idd& b : blocks) {
        std::vector<std::unique_ptr<kelvor::sidd::InitData>> data;
        std::vector<std::unique_ptr<kelvor::sidd::LowerLevelArgument>> lower;
        std::vector<kelvor::sidd::InitData*> pointers;
        for (uint32_t t = 0; t < transitions; ++t) {
          lower.push_back(std::make_unique<kelvor::sidd::LowerLevelArgument>(level));
          for (uint32_t i = 0; i < places; ++i) lower.back()->add(0, i);
          data.push_back(std::make_unique<kelvor::sidd::InitData>());
          data.back()->cacheLevel = level;
          data.back()->rateFunction = rates[t].get();
          data.back()->lowerArgument = lower.back().get();
          pointers.push_back(data.back().get());
        }
        entries += index.traverseStateTransitions<Build, Build, kelvor::sidd::InitData>(
            b, effects.data(), unused.data(), all, none, none, pointers.data());
      }
      const double buildSec = seconds(start);
      const long cacheBytes = kelvor::bench::heapLive() - beforeCaches;
      kelvor::sidd::printIndexDataStatisticsBlock();

      const uint64_t states = index.getStateNr();
      Vec x(states, true), y(states, true);
      for (uint64_t i = 0; i < states; ++i) x[i] = 1.0 / double(states);
      std::vector<std::unique_ptr<vesk::functions::VectorBasedFunctionArgument>> args;
      for (size_t k = 0; k < blocks.size() * transitions; ++k) {
        args.push_back(std::make_unique<vesk::functions::VectorBasedFunctionArgument>());
        for (uint32_t i = 0; i < places; ++i) args.back()->add(0, i);
      }
      for (uint32_t threads : {1u, 2u, 4u}) {
        constexpr int kProducts = 3;
        const auto begin = std::chrono::steady_clock::now();
        for (int p = 0; p < kProducts; ++p) {
          for (uint64_t i = 0; i < states; ++i) y[i] = 0.0;
          std::vector<std::thread> pool;
          for (uint32_t w = 0; w < threads; ++w) {
            pool.emplace_back([&, w] {
              for (size_t k = w; k < blocks.size(); k += threads) {
                Arg arg;
                arg.x = &x;
                arg.y = &y;
                arg.cacheLevel = level;
                std::vector<std::unique_ptr<Compute>> data;
                std::vector<Compute*> pointers;
                for (uint32_t t = 0; t < transitions; ++t) {
                  data.push_back(std::make_unique<Compute>(arg, args[k * transitions + t].get()));
                  pointers.push_back(data.back().get());
                }
                index.traverseStateTransitions<Replay, Replay, Compute>(blocks[k], effects.data(), unused.data(), all,
                                                                        none, none, pointers.data());
              }
            });
          }
          for (std::thread& t : pool) t.join();
        }
        state.counters["productSec" + std::to_string(threads)] = seconds(begin) / kProducts;
      }
      state.counters["peakMB"] = double(kelvor::bench::heapPeak() - before) / 1e6;
      kelvor::sidd::CacheEntry_<unsigned long>::clearLookUpTable();
      kelvor::sidd::CacheDelete<Node> del(level);
      index.simpleTraverse_(index.getRoot(), del);
      index.unmark();
      state.counters["states"] = double(states);
      state.counters["entries"] = std::strtod(entries.toString(false).c_str(), nullptr);
      state.counters["buildSec"] = buildSec;
      state.counters["cacheMB"] = double(cacheBytes) / 1e6;
      state.counters["blocks"] = double(blocks.size());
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
  for (int n : {4, 5}) {
    benchmark::RegisterBenchmark(("cache_build_replay/kanban_" + std::to_string(n)).c_str(),
                                 [n](benchmark::State& s) { cacheBench(s, n); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
