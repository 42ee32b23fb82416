// The row-wise and block-wise replays of the caches over the reachability
// set of the Kanban net (examples/kanban.andl), caches at the middle level.
// row_line: N = 4, all transitions forward, every row delivered to a sink
// that only counts rows and entries; reports rows per second. row_block:
// N = 4 and 5, backward, the states cut into blocks by the value of the
// root place, one in-place sweep of all blocks shared out over 1, 2 and 4
// threads; reports seconds per sweep per thread count and the heap peak
// (MB).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "analyser/mult/ProbVector.h"
#include "analyser/policy/Analysis.h"
#include "analyser/policy/CollectRow.h"
#include "analyser/policy/Kernels.h"
#include "analyser/policy/MultArg.h"
#include "analyser/sidd/IndexDataStats.h"
#include "analyser/sidd/TraverseDataCompute.h"
#include "analyser/sidd/TraverseInitRows.h"
#include "bench/sidd/KanbanNet.h"
#include "bench/support/HeapCounter.h"

namespace {

using kelvor::bench::seconds;
using Index = kelvor::sidd::StaticIdd_<unsigned long>;
using Node = kelvor::sidd::SINode_<unsigned long>;
using Vec = kelvor::mult::ProbVector<double, unsigned long>;
// Fills the model parameter of the argument and of the block kernel with an empty type.
struct NoModel {};
using Arg = kelvor::ctmc::mult_arg<Vec, NoModel>;
using Compute = kelvor::sidd::TraverseDataCompute_<unsigned long, Arg>;

// Counts what a printing sink would print.
struct CountingSink {
  // Static because setValue is called without an object. The counters are plain integers, which
  // suffices as the line replay runs on the calling thread alone.
  static inline uint64_t rows = 0;
  static inline uint64_t entries = 0;
  // The row arrives through CollectRow, not through the parameters. It has to be cleared here, or
  // its entries would be counted again with the next row.
  template <class A>
  static void setValue(A& /*arg*/, unsigned long /*row*/, double /*value*/, int /*unused*/) {
    auto& row = kelvor::ctmc::CollectRow<unsigned long>::getRow();
    ++rows;
    entries += row.size();
    row.clear();
  }
};
using LineReplay = kelvor::ctmc::Analysis<CountingSink, kelvor::sidd::BuildLINEFWDMV, void, void, void, void>;
using BlockReplay = kelvor::ctmc::Analysis<kelvor::ctmc::BasicPseudoGaussSeidelHomImpl<NoModel>,
                                           kelvor::sidd::BuildBLOCKBWDMV, void, void, void, void>;

// The flag line picks a matching set: forward lists, one block and the LINE build and replay, or
// reversed lists, root blocks and the BLOCK ones. Caches built by one policy are replayed by its
// partner, so these choices must change together.
void rowBench(benchmark::State& state, int n, bool line) {
  kelvor::bench::KanbanNet kanban(n, "rows_");
  const uint32_t places = kanban.places, transitions = kanban.transitions;
  std::vector<std::unique_ptr<vesk::functions::Function>> rates = kanban.rates();
  auto dict = kelvor::bench::KanbanCfg::genDict(kanban.plOrder);
  for (auto _ : state) {
    // The inner scope below ends the life of every diagram and of the index before Idd::done is
    // called.
    vesk::idd::Idd::init(dict.get(), vesk::idd::IDDInit{4000000, 22, 22, 22, 18, 20, 16, 65536, 512});
    {
      kelvor::bench::KanbanReach reach(kanban, !line);
      const vesk::idd::Idd& rs = reach.rs;
      const std::vector<const vesk::idd::ALEl*>& effects = reach.effects;
      const vesk::ulist::UList& all = reach.all;
      const vesk::ulist::UList none;
      // One block per value of the root place, made once and held while
      // the caches live.
      const std::vector<vesk::idd::Idd> blocks =
          line ? std::vector<vesk::idd::Idd>{rs} : kelvor::bench::rootBlocks(rs, n);

      // The baseline is taken after the reachability set exists, so peakMB covers the index, the
      // caches and the replay vectors but not the saturation.
      const long before = kelvor::bench::heapStartPeak();
      Index index(rs);
      const uint32_t level = places / 2;
      // The nodes at the cache level are prepared before any build. The same level goes to the
      // build, the row information, the replay and the deletion, and has to agree in all of them.
      kelvor::sidd::CacheInit<Node> init(level, transitions);
      index.simpleTraverse_(index.getRoot(), init);
      index.unmark();
      // Read after the index and its preparation, and again before the row information is created,
      // so cacheMB holds just what the build added.
      const long beforeCaches = kelvor::bench::heapLive();
      std::vector<vesk::functions::FunctionArgument*> unused(transitions, nullptr);
      const auto start = std::chrono::steady_clock::now();
      vesk::aux::LongInt entries(0);
      for (const vesk::idd::Idd& b : blocks)
        entries +=
            line ? kelvor::bench::buildCaches<kelvor::sidd::BuildLINEFWDMV>(index, b, reach, rates, level, places)
                 : kelvor::bench::buildCaches<kelvor::sidd::BuildBLOCKBWDMV>(index, b, reach, rates, level, places);
      const double buildSec = seconds(start);
      const long cacheBytes = kelvor::bench::heapLive() - beforeCaches;
      // This walk follows the build, since it works on the finished caches, and precedes the
      // reading of maximalRowsInNode that sizes the buffers below.
      kelvor::sidd::CreateRowInformation<Node> rowInfo(level);
      index.simpleTraverse_(index.getRoot(), rowInfo);
      index.unmark();
      std::vector<kelvor::sidd::IndexPairBase<unsigned long>*> heads(Node::maximalRowsInNode + 1, nullptr);
      // The singleton keeps a raw pointer into heads, so heads must not be resized while it is
      // set; it is reset to null before heads goes out of scope.
      kelvor::sidd::ExtractionLINE::getInstance().rowBuckets = heads.data();

      const uint64_t states = index.getStateNr();
      Vec x(states, true), d(states, true);
      for (uint64_t i = 0; i < states; ++i) {
        x[i] = 1.0 / double(states);
        d[i] = 0.25;
      }
      std::vector<std::unique_ptr<vesk::functions::VectorBasedFunctionArgument>> args;
      // One argument per block and transition, found at k * transitions + t: block 2 starts at 2 *
      // transitions. Threads working on different blocks thus never share one. The line replay
      // uses the first group only.
      for (size_t k = 0; k < blocks.size() * transitions; ++k) {
        args.push_back(std::make_unique<vesk::functions::VectorBasedFunctionArgument>());
        for (uint32_t i = 0; i < places; ++i) args.back()->add(0, i);
      }
      if (line) {
        // The printing jobs pass a one-entry placeholder as x.
        Vec placeholder(1, true);
        Arg arg;
        arg.x = &placeholder;
        arg.cacheLevel = level;
        std::vector<std::unique_ptr<Compute>> data;
        std::vector<Compute*> pointers;
        for (uint32_t t = 0; t < transitions; ++t) {
          data.push_back(std::make_unique<Compute>(arg, args[t].get()));
          pointers.push_back(data.back().get());
        }
        constexpr int kRuns = 3;
        // The counters are static and would carry over from an earlier run. They add up over all
        // kRuns passes: the rate divides the total by the total time, while rows and rowEntries
        // are divided by kRuns.
        CountingSink::rows = CountingSink::entries = 0;
        const auto begin = std::chrono::steady_clock::now();
        for (int p = 0; p < kRuns; ++p)
          index.traverseStateTransitions<LineReplay, LineReplay, Compute>(rs, effects.data(), unused.data(), all, none,
                                                                          none, pointers.data());
        const double sec = seconds(begin);
        state.counters["rowsPerSec"] = double(CountingSink::rows) / sec;
        state.counters["rows"] = double(CountingSink::rows / kRuns);
        state.counters["rowEntries"] = double(CountingSink::entries / kRuns);
      } else {
        std::vector<std::unique_ptr<Vec>> ys;
        for (size_t k = 0; k < blocks.size(); ++k) {
          // Each block has its own y, sized by the largest row count of a node instead of the
          // number of states, so concurrent blocks do not write to the same buffer. It is zeroed
          // once, not between sweeps.
          ys.push_back(std::make_unique<Vec>(Node::maximalRowsInNode + 1, true));
          for (uint64_t i = 0; i < ys.back()->getSize(); ++i) (*ys.back())[i] = 0.0;
        }
        for (uint32_t threads : {1u, 2u, 4u}) {
          constexpr int kSweeps = 3;
          // The measured time includes starting and joining the threads and setting up the
          // arguments of each block. The vector x is not reset between sweeps or thread counts.
          const auto begin = std::chrono::steady_clock::now();
          for (int p = 0; p < kSweeps; ++p) {
            std::vector<std::thread> pool;
            for (uint32_t w = 0; w < threads; ++w) {
              // w is captured by value because the loop changes it while earlier threads are
              // already running; the rest is shared by reference.
              pool.emplace_back([&, w] {
                // Blocks are dealt out in turn: with 5 blocks and 2 threads, worker 0 takes 0, 2
                // and 4 and worker 1 takes 1 and 3. A worker without a block of its own ends at
                // once.
                for (size_t k = w; k < blocks.size(); k += threads) {
                  Arg arg;
                  arg.x = &x;
                  arg.y = ys[k].get();
                  arg.diag = &d;
                  arg.cacheLevel = level;
                  arg.omega = 0.9;
                  std::vector<std::unique_ptr<Compute>> data;
                  std::vector<Compute*> pointers;
                  for (uint32_t t = 0; t < transitions; ++t) {
                    data.push_back(std::make_unique<Compute>(arg, args[k * transitions + t].get()));
                    pointers.push_back(data.back().get());
                  }
                  index.traverseStateTransitions<BlockReplay, BlockReplay, Compute>(
                      blocks[k], effects.data(), unused.data(), all, none, none, pointers.data());
                }
              });
            }
            // Joining here keeps sweeps from overlapping and the captured references valid.
            for (std::thread& t : pool) t.join();
          }
          state.counters["sweepSec" + std::to_string(threads)] = seconds(begin) / kSweeps;
        }
      }
      // Read before the caches are freed and while the replay vectors still exist.
      state.counters["peakMB"] = double(kelvor::bench::heapPeak() - before) / 1e6;
      kelvor::sidd::ExtractionLINE::getInstance().rowBuckets = nullptr;
      // The caches are freed by walking the index, so this must come before the index is
      // destroyed.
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

// The initialiser runs during static initialisation, so the benchmarks are known before the
// library starts them. The block size is registered first because the cache entries read it.
const bool registered = [] {
  kelvor::bench::registerBlockSize();
  benchmark::RegisterBenchmark("row_line/kanban_4", [](benchmark::State& s) { rowBench(s, 4, true); })
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  // n is captured by value, as the benchmark runs long after this loop has ended.
  for (int n : {4, 5}) {
    benchmark::RegisterBenchmark(("row_block/kanban_" + std::to_string(n)).c_str(),
                                 [n](benchmark::State& s) { rowBench(s, n, false); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
