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
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "analyser/ctmc/policy/Analysis.h"
#include "analyser/ctmc/policy/CollectRow.h"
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
#include "analyser/sidd/TraverseInitRows.h"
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

// Counts what a printing sink would print.
struct CountingSink {
  static inline uint64_t rows = 0;
  static inline uint64_t entries = 0;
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

std::string kanbanFile(int n) {
  std::ifstream in(std::string(KELVOR_SOURCE_DIR) + "/examples/kanban.andl");
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  for (size_t at = s.find(" = N;"); at != std::string::npos; at = s.find(" = N;", at))
    s.replace(at, 5, " = " + std::to_string(n) + ";");
  const std::string file = "/tmp/bench_sidd_rows_kanban_" + std::to_string(n) + ".andl";
  std::ofstream(file) << s;
  return file;
}

double seconds(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void rowBench(benchmark::State& state, int n, bool line) {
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
        if (!line) lists.back() = Cfg::makeRevAL(*lists.back());
        effects.push_back(lists.back()->getRep());
        all.append(t);
      }
      // One block per value of the root place, made once and held while
      // the caches live.
      std::vector<vesk::idd::Idd> blocks;
      if (line) blocks.push_back(rs);
      for (uint32_t v = 0; !line && v <= static_cast<uint32_t>(n); ++v) {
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
        entries += line ? index.traverseStateTransitions<kelvor::sidd::BuildLINEFWDMV, kelvor::sidd::BuildLINEFWDMV,
                                                         kelvor::sidd::InitData>(b, effects.data(), unused.data(), all,
                                                                                 none, none, pointers.data())
                        : index.traverseStateTransitions<kelvor::sidd::BuildBLOCKBWDMV, kelvor::sidd::BuildBLOCKBWDMV,
                                                         kelvor::sidd::InitData>(b, effects.data(), unused.data(), all,
                                                                                 none, none, pointers.data());
      }
      const double buildSec = seconds(start);
      const long cacheBytes = kelvor::bench::heapLive() - beforeCaches;
      kelvor::sidd::CreateRowInformation<Node> rowInfo(level);
      index.simpleTraverse_(index.getRoot(), rowInfo);
      index.unmark();
      std::vector<kelvor::sidd::IndexPairBase<unsigned long>*> heads(Node::maximalRowsInNode + 1, nullptr);
      kelvor::sidd::ExtractionLINE::getInstance().rowBuckets = heads.data();

      const uint64_t states = index.getStateNr();
      Vec x(states, true), d(states, true);
      for (uint64_t i = 0; i < states; ++i) {
        x[i] = 1.0 / double(states);
        d[i] = 0.25;
      }
      std::vector<std::unique_ptr<vesk::functions::VectorBasedFunctionArgument>> args;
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
          ys.push_back(std::make_unique<Vec>(Node::maximalRowsInNode + 1, true));
          for (uint64_t i = 0; i < ys.back()->getSize(); ++i) (*ys.back())[i] = 0.0;
        }
        for (uint32_t threads : {1u, 2u, 4u}) {
          constexpr int kSweeps = 3;
          const auto begin = std::chrono::steady_clock::now();
          for (int p = 0; p < kSweeps; ++p) {
            std::vector<std::thread> pool;
            for (uint32_t w = 0; w < threads; ++w) {
              pool.emplace_back([&, w] {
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
            for (std::thread& t : pool) t.join();
          }
          state.counters["sweepSec" + std::to_string(threads)] = seconds(begin) / kSweeps;
        }
      }
      state.counters["peakMB"] = double(kelvor::bench::heapPeak() - before) / 1e6;
      kelvor::sidd::ExtractionLINE::getInstance().rowBuckets = nullptr;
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
  benchmark::RegisterBenchmark("row_line/kanban_4", [](benchmark::State& s) { rowBench(s, 4, true); })
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  for (int n : {4, 5}) {
    benchmark::RegisterBenchmark(("row_block/kanban_" + std::to_string(n)).c_str(),
                                 [n](benchmark::State& s) { rowBench(s, n, false); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
