// Reachability set generation by the default algorithm (single-firing
// saturation on its own transition ordering, places in net order) over the
// nets of gen_nets.py: Kanban, FMS, dining philosophers and a token ring of
// growing sizes. Each run reports the states, the nodes of the result, the
// seconds and the process's peak memory so far (MB). Progress and the
// saturation statistics go to the error stream as in the analyser.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analyser/dd_alg/SingleFireSatReach.h"
#include "analyser/net/andl_parser/AndlParser.h"
#include "analyser/net/ptnet/Marking.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net/ptnet_order/TransOrders.h"
#include "analyser/net_dd/ALBasedNetDDInterface.h"
#include "analyser/net_dd/PTNetIddConfig.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "common/idd/Shape.h"
#include "common/idd/StateNr.h"

namespace {

using Cfg = kelvor::ptnet_idd::PTNetIddConfig;
using NetDD = kelvor::net_dd::ALBasedNetDDInterface<Cfg>;

double peakMB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void reach(benchmark::State& state, const std::string& file) {
  vesk::functions::SIMFunctionBuilder builder(vesk::functions::fReg());
  vesk::functions::BisonFunctionParser parser(builder);
  std::unique_ptr<kelvor::ptnet::PTNet> net(kelvor::ptnet::parseANDL(&parser, file));
  kelvor::aux::Ordering<const kelvor::ptnet::Place*> plOrder(net->getNrPlaces());
  for (uint32_t i = 0; i < net->getNrPlaces(); ++i) plOrder.assign(i, net->getPlaces()[i]);
  auto trOrder = kelvor::ptnet::genSaturationTrOrder(*net, plOrder);
  auto dict = Cfg::genDict(plOrder);
  for (auto _ : state) {
    vesk::idd::Idd::init(dict.get(), vesk::idd::IDDInit{4000000, 22, 22, 22, 18, 20, 16, 65536, 512});
    {
      const vesk::idd::Idd m0 = Cfg::makeDD(kelvor::ptnet::PTNetBasicMarking(*net), *net, 1);
      NetDD netDD(*net, plOrder, *trOrder, builder, true);
      kelvor::dd_alg::SingleFireSatReach<NetDD> alg(netDD, 100000);
      const vesk::idd::Idd rs = alg.fwdReach(m0);
      const vesk::aux::LongInt states = vesk::idd::getStateNr(rs);
      state.counters["states"] = states.toDouble();
      state.SetLabel("states " + states.toString(true));
      state.counters["nodes"] = vesk::idd::getNodeNr(rs);
    }
    vesk::idd::Idd::done();
  }
  state.counters["seconds"] =
      benchmark::Counter(1.0, benchmark::Counter::kAvgIterationsRate | benchmark::Counter::kInvert);
  state.counters["peakMB"] = peakMB();
}

// Smallest first within a family.
const bool registered = [] {
  const std::vector<std::pair<std::string, std::vector<int>>> families = {
      {"kanban", {5, 10, 15, 20, 25, 30, 35, 40, 45, 50}},
      {"fms", {5, 10, 15, 20}},
      {"philosophers", {10, 100, 1000}},
      {"token_ring", {10, 100, 1000}},
  };
  for (const auto& [family, sizes] : families) {
    for (int n : sizes) {
      const std::string name = family + "_" + std::to_string(n);
      const std::string file = std::string(KELVOR_REACH_NETS_DIR) + "/" + name + ".andl";
      benchmark::RegisterBenchmark(("reach/" + name).c_str(), [file](benchmark::State& s) { reach(s, file); })
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace
