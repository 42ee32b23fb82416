// Construction of the finite chain (Markov model, state index, enabling
// sets, vanishing states) over the reachability set of the Kanban system
// with N kanbans per cell. The reachability set is generated outside the
// measured time. Reports the states, the seconds and the peak heap (MB) of
// the construction.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "analyser/ctmc/chain/FiniteCTMCModel.h"
#include "analyser/dd_alg/SingleFireSatReach.h"
#include "analyser/net/andl_parser/AndlParser.h"
#include "analyser/net/ptnet/Marking.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net/ptnet_order/TransOrders.h"
#include "analyser/options/BasicOption.h"
#include "analyser/options/OptionsRegistry.h"
#include "bench/support/HeapCounter.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "common/idd/StateNr.h"

namespace {

using Cfg = kelvor::ptnet_idd::PTNetIddConfig;
using NetDD = kelvor::net_dd::ALBasedNetDDInterface<Cfg>;

// examples/kanban.andl with n kanbans per cell, in the temporary directory.
std::string kanbanFile(int n) {
  std::ifstream in(std::string(KELVOR_SOURCE_DIR) + "/examples/kanban.andl");
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  // The constants registry is process-wide and keeps the first value of N,
  // so the markings get the number itself.
  const std::string from = "= N;";
  // Without a match the loop below would change nothing, and every benchmark argument would
  // measure the same net.
  if (s.find(from) == std::string::npos) throw std::runtime_error("kanban.andl marks no place with N");
  // Searching on from the replaced spot is enough, because the new text never contains the
  // pattern: for n = 3, "= N;" becomes "= 3;".
  for (auto at = s.find(from); at != std::string::npos; at = s.find(from, at))
    s.replace(at, from.size(), "= " + std::to_string(n) + ";");
  const std::string file =
      (std::filesystem::temp_directory_path() / ("kelvor-bench-kanban-" + std::to_string(n) + ".andl")).string();
  // The temporary stream is closed at the end of this statement, so the whole text is on disk
  // before the caller parses it.
  std::ofstream(file) << s;
  return file;
}

// Everything up to the reachability set is made once per argument, and the loop then builds a
// fresh chain over that same set in each iteration.
void BM_ChainConstruction(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  kelvor::options::OptionsRegistry reg;
  kelvor::options::BasicOption<bool> simulative("simulative", "", false, "");
  kelvor::options::BasicOption<bool> bookkeeping("bookkeeping", "", false, "");
  reg.registerOption(&simulative);
  reg.registerOption(&bookkeeping);
  // Has to come before the first chain, which reads its options while it is being built.
  kelvor::options::oReg(&reg);

  vesk::functions::SIMFunctionBuilder builder(vesk::functions::fReg());
  vesk::functions::BisonFunctionParser parser(builder);
  const std::string file = kanbanFile(n);
  std::unique_ptr<kelvor::ptnet::PTNet> net(kelvor::ptnet::parseANDL(&parser, file));
  std::filesystem::remove(file);
  kelvor::aux::Ordering<const kelvor::ptnet::Place*> plOrder(net->getNrPlaces());
  // Places, and transitions below, keep the net's own order: position i holds the i-th element.
  for (uint32_t i = 0; i < net->getNrPlaces(); ++i) plOrder.assign(i, net->getPlaces()[i]);
  kelvor::aux::Ordering<const kelvor::ptnet::Trans*> trOrder(net->getNrTrans());
  for (uint32_t i = 0; i < net->getNrTrans(); ++i) trOrder.assign(i, net->getTrans()[i]);
  auto dict = Cfg::genDict(plOrder);
  // The package must be up before the first diagram is made, and it uses the dictionary, which
  // therefore outlives it.
  vesk::idd::Idd::init(dict.get(), vesk::idd::IDDInit{4000000, 22, 22, 22, 18, 20, 16, 65536, 512});

  long peak = 0;
  double states = 0;
  double seconds = 0;
  {
    // m0 and rs live in this inner scope so that they are released before the package is shut
    // down.
    const vesk::idd::Idd m0 = Cfg::makeDD(kelvor::ptnet::PTNetBasicMarking(*net), *net, 1);
    vesk::idd::Idd rs;
    {
      // The search and its helpers end with this block, so only rs is carried into the measured
      // loop.
      auto satOrder = kelvor::ptnet::genSaturationTrOrder(*net, plOrder);
      NetDD netDD(*net, plOrder, *satOrder, builder, true);
      kelvor::dd_alg::SingleFireSatReach<NetDD> alg(netDD, 100000);
      rs = alg.fwdReach(m0);
    }
    // The count goes through its decimal text into a double, so values above 2^53 may be rounded.
    states = std::strtod(vesk::idd::getStateNr(rs).toString(false).c_str(), nullptr);
    for (auto _ : state) {
      const long before = kelvor::bench::heapStartPeak();
      const auto start = std::chrono::steady_clock::now();
      {
        // The chain is destroyed at the closing brace, before the clock is read, so the time
        // covers its destruction too.
        kelvor::ctmc::FiniteCTMCModel chain(*net, plOrder, trOrder, builder, rs, m0, 0);
        benchmark::DoNotOptimize(chain.getStateIndex().getStateNr());
      }
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      // Keeps the largest growth over the heap level taken before the build, whereas the seconds
      // are averaged over the iterations.
      peak = std::max(peak, kelvor::bench::heapPeak() - before);
    }
  }
  vesk::idd::Idd::done();
  state.counters["states"] = states;
  state.counters["seconds"] = seconds / static_cast<double>(state.iterations());
  state.counters["peak_heap_MB"] = static_cast<double>(peak) / 1e6;
}

BENCHMARK(BM_ChainConstruction)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

}  // namespace
