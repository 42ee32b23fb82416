// The state index over reachability sets (default saturation, places in net
// order): its construction for Kanban N = 4, 5, 6 and the contest's
// FMS-PT-00005 (2,895,018 states; read from ../shared/mcc beside the
// sources or from the folder KELVOR_MCC_DIR names, and left out where it is
// absent), and, for Kanban N = 5 (2,546,432 states), a sum of a
// vector over the whole set and the abstraction of the states whose random
// entry exceeds 0.5.
//
// Construction reports the diagram nodes, the index nodes, the states, the
// seconds, the bytes of the index and the heap peak of the construction.
// The walks report the seconds, the states per second and, for the
// abstraction, the nodes of its result.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "analyser/dd_alg/SingleFireSatReach.h"
#include "analyser/mult/ProbVector.h"
#include "analyser/net/andl_parser/AndlParser.h"
#include "analyser/net/andl_parser/CommonNetRepr.h"
#include "analyser/net/ptnet/Marking.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net/ptnet_order/TransOrders.h"
#include "analyser/net_dd/ALBasedNetDDInterface.h"
#include "analyser/net_dd/PTNetIddConfig.h"
#include "analyser/sidd/Compare.h"
#include "analyser/sidd/StaticIdd.h"
#include "analyser/sidd/SumVector.h"
#include "bench/support/HeapCounter.h"
#include "common/andl/reader/reader.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/eval/Comparison.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "common/idd/Shape.h"
#include "common/idd/StateNr.h"

namespace {

using Cfg = kelvor::ptnet_idd::PTNetIddConfig;
using NetDD = kelvor::net_dd::ALBasedNetDDInterface<Cfg>;
using Index = kelvor::sidd::StaticIdd_<unsigned long>;
using V = kelvor::mult::ProbVector<double, unsigned long>;

// A net, its reachability set and the package around it.
class Reachable {
 public:
  explicit Reachable(const std::string& file) : builder_(vesk::functions::fReg()), parser_(builder_) {
    if (file.ends_with(".pnml")) {
      vesk::andl::reader read;
      if (read(file) && read.get()) net_.reset(kelvor::ptnet::createFromCommonNetRepr(&parser_, read.get()));
    } else {
      net_.reset(kelvor::ptnet::parseANDL(&parser_, file));
    }
    if (!net_) return;
    plOrder_ = std::make_unique<kelvor::aux::Ordering<const kelvor::ptnet::Place*>>(net_->getNrPlaces());
    for (uint32_t i = 0; i < net_->getNrPlaces(); ++i) plOrder_->assign(i, net_->getPlaces()[i]);
    auto trOrder = kelvor::ptnet::genSaturationTrOrder(*net_, *plOrder_);
    dict_ = Cfg::genDict(*plOrder_);
    vesk::idd::Idd::init(dict_.get(), vesk::idd::IDDInit{6000000, 23, 22, 22, 18, 20, 16, 65536, 1024});
    const vesk::idd::Idd m0 = Cfg::makeDD(kelvor::ptnet::PTNetBasicMarking(*net_), *net_, 1);
    NetDD netDD(*net_, *plOrder_, *trOrder, builder_, true);
    kelvor::dd_alg::SingleFireSatReach<NetDD> alg(netDD, 100000000);
    rs = alg.fwdReach(m0);
  }
  ~Reachable() {
    rs = vesk::idd::Idd();
    vesk::idd::Idd::done();
  }
  bool ok() const { return net_ != nullptr; }

  vesk::idd::Idd rs;

 private:
  vesk::functions::SIMFunctionBuilder builder_;
  vesk::functions::BisonFunctionParser parser_;
  std::unique_ptr<kelvor::ptnet::PTNet> net_;
  std::unique_ptr<kelvor::aux::Ordering<const kelvor::ptnet::Place*>> plOrder_;
  std::unique_ptr<vesk::dd::BasicDictionary> dict_;
};

double indexBytes(const Index& idx) {
  double bytes = sizeof(Index) + double(idx.getNodeCount()) * sizeof(Index::Node);
  for (unsigned k = 0; k < idx.getNodeCount(); ++k)
    bytes += double(idx.getNode(k).edgeList.capacity()) * sizeof(Index::Edge);
  return bytes;
}

void build(benchmark::State& state, const std::string& file) {
  Reachable r(file);
  if (!r.ok()) {
    state.SkipWithError(("cannot read " + file).c_str());
    return;
  }
  for (auto _ : state) {
    const long before = kelvor::bench::heapStartPeak();
    const Index idx(r.rs);
    state.counters["peakMB"] = double(kelvor::bench::heapPeak() - before) / (1024.0 * 1024.0);
    state.counters["indexMB"] = indexBytes(idx) / (1024.0 * 1024.0);
    state.counters["indexNodes"] = idx.getNodeCount();
    state.counters["states"] = double(idx.getStateNr());
  }
  state.counters["ddNodes"] = vesk::idd::getNodeNr(r.rs);
  state.counters["seconds"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The whole set with a vector of uniform random entries.
struct Walked {
  explicit Walked(const std::string& file) : r(file), idx(r.rs), v(idx.getStateNr(), true) {
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (unsigned long i = 0; i < v.getSize(); ++i) v[i] = u(rng);
  }
  Reachable r;
  Index idx;
  V v;
};

void sum(benchmark::State& state, const std::string& file) {
  Walked w(file);
  for (auto _ : state) {
    kelvor::sidd::SumVector<V> s{0.0, &w.v, 0};
    w.idx.indexedTraverse_(w.r.rs.getRoot(), w.idx.getRoot(), 0, s);
    benchmark::DoNotOptimize(s.sum);
  }
  state.counters["states"] = double(w.idx.getStateNr());
  state.counters["statesPerSecond"] =
      benchmark::Counter(double(w.idx.getStateNr()), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["seconds"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void abstractG(benchmark::State& state, const std::string& file) {
  Walked w(file);
  for (auto _ : state) {
    kelvor::sidd::Compare<V, vesk::functions::G<double>> g(w.v, 0.5);
    const vesk::idd::Idd above = w.idx.abstract(w.r.rs, g);
    state.counters["resultNodes"] = vesk::idd::getNodeNr(above);
    state.counters["resultStates"] = std::strtod(vesk::idd::getStateNr(above).toString(false).c_str(), nullptr);
  }
  state.counters["states"] = double(w.idx.getStateNr());
  state.counters["statesPerSecond"] =
      benchmark::Counter(double(w.idx.getStateNr()), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["seconds"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::string kanban(int n) { return std::string(KELVOR_REACH_NETS_DIR) + "/kanban_" + std::to_string(n) + ".andl"; }

const bool registered = [] {
  for (int n : {4, 5, 6}) {
    benchmark::RegisterBenchmark(("index/kanban_" + std::to_string(n)).c_str(),
                                 [n](benchmark::State& s) { build(s, kanban(n)); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  const char* mcc = std::getenv("KELVOR_MCC_DIR");
  const std::string fms = std::string(mcc ? mcc : KELVOR_MCC_DIR) + "/FMS-PT-00005/model.pnml";
  // Not registered where the shared models are absent.
  if (std::filesystem::exists(fms)) {
    benchmark::RegisterBenchmark("index/FMS-PT-00005", [fms](benchmark::State& s) { build(s, fms); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("walk/sum/kanban_5", [](benchmark::State& s) { sum(s, kanban(5)); })
      ->Iterations(5)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("walk/abstractG/kanban_5", [](benchmark::State& s) { abstractG(s, kanban(5)); })
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
