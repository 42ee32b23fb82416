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
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "analyser/mult/ProbVector.h"
#include "analyser/policy/Analysis.h"
#include "analyser/policy/Kernels.h"
#include "analyser/policy/MultArg.h"
#include "analyser/sidd/IndexDataStats.h"
#include "analyser/sidd/TraverseDataCompute.h"
#include "bench/sidd/KanbanNet.h"
#include "bench/support/HeapCounter.h"

namespace {

using kelvor::bench::seconds;
using Index = kelvor::sidd::StaticIdd_<unsigned long>;
using Node = kelvor::sidd::SINode_<unsigned long>;
using Vec = kelvor::mult::ProbVector<double, unsigned long>;
struct NoModel {};
using Arg = kelvor::ctmc::mult_arg<Vec, NoModel>;
using Compute = kelvor::sidd::TraverseDataCompute_<unsigned long, Arg>;
using Build = kelvor::sidd::BuildALLFWDMV;
using Replay = kelvor::ctmc::Analysis<kelvor::ctmc::BasicSimpleMatrixVector, Build, void, void, void, void>;

void cacheBench(benchmark::State& state, int n) {
  kelvor::bench::KanbanNet kanban(n, "cache_");
  const uint32_t places = kanban.places, transitions = kanban.transitions;
  std::vector<std::unique_ptr<vesk::functions::Function>> rates = kanban.rates();
  auto dict = kelvor::bench::KanbanCfg::genDict(kanban.plOrder);
  for (auto _ : state) {
    vesk::idd::Idd::init(dict.get(), vesk::idd::IDDInit{4000000, 22, 22, 22, 18, 20, 16, 65536, 512});
    {
      kelvor::bench::KanbanReach reach(kanban, false);
      const vesk::idd::Idd& rs = reach.rs;
      const std::vector<const vesk::idd::ALEl*>& effects = reach.effects;
      const vesk::ulist::UList& all = reach.all;
      const vesk::ulist::UList none;
      // One block per value of the root place, made once and held while
      // the caches live.
      const std::vector<vesk::idd::Idd> blocks = kelvor::bench::rootBlocks(rs, n);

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
      for (const vesk::idd::Idd& b : blocks)
        entries += kelvor::bench::buildCaches<Build>(index, b, reach, rates, level, places);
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
      kelvor::bench::deleteCaches(index, level);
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
  kelvor::bench::registerBlockSize();
  for (int n : {4, 5}) {
    benchmark::RegisterBenchmark(("cache_build_replay/kanban_" + std::to_string(n)).c_str(),
                                 [n](benchmark::State& s) { cacheBench(s, n); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
