// Whole unfoldings of coloured nets, with both guard engines, the net read
// beforehand:
//
// - the Trains nets that bench/unfold/make-nets writes: enumerations of 2
//   trains, 6 speeds and N = 41 ... 328 distances, products of two and three
//   of them, transitions of 5 to 7 variables whose guards relate distances
//   and speeds (da = db + sp). The five transitions keep some 40 N of their
//   N^4 and more bindings each; the result has some 25 N plain places.
// - the contest's BART-COL-002 (from ../shared/mcc beside the sources, or
//   the folder KELVOR_MCC_DIR names; left out where it is absent) with its
//   distance sort cut to the first D values and the initial colours beyond
//   them dropped. Its guards leave some 10 D^5 instances (D = 41, the whole
//   model: about 1.1e9), every one of which has arcs.
//
// Counters: plain places and transitions of the result, arcs, kept
// instances per second and the heap peak of one unfolding.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "bench/support/HeapCounter.h"
#include "common/andl/Net.h"
#include "common/andl/reader/reader.h"
#include "common/functions/FunctionRegistry.h"
#include "common/unfolding/IddGuardRepresentation.h"
#include "common/unfolding/NetUnfolder.h"
#include "common/unfolding/gecode/GecodeGuardRepresentation.h"

namespace {

std::shared_ptr<vesk::andl::Net> read(const std::string& file) {
  vesk::andl::reader reader;
  if (!reader(file)) return nullptr;
  return reader.get();
}

// The terms of a marking sum that name no distance from `distances` on.
std::string keepDistances(const std::string& marking, int distances) {
  static const std::regex distance("distance([0-9]+)");
  std::string kept;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = marking.find("++", from);
    const std::string term = marking.substr(from, at == std::string::npos ? std::string::npos : at - from);
    bool inside = true;
    for (std::sregex_iterator m(term.begin(), term.end(), distance), end; m != end; ++m)
      inside = inside && std::stoi((*m)[1]) < distances;
    if (inside) kept += (kept.empty() ? "" : "++") + term;
    if (at == std::string::npos) return kept;
    from = at + 2;
  }
}

// BART-COL-002 with the distances 0 ... d-1 only.
std::shared_ptr<vesk::andl::Net> bart(const std::string& file, int d) {
  auto net = read(file);
  if (!net) return nullptr;
  for (auto& set : net->colorsets_) {
    if (set->name_ != "distance") continue;
    std::string values;
    for (int i = 0; i < d; ++i) values += (i == 0 ? "distance" : ",distance") + std::to_string(i);
    set->definition_ = "{" + values + "}";
  }
  for (auto& place : net->places_) place->marking_ = keepDistances(place->marking_, d);
  return net;
}

template <class R>
void unfold(benchmark::State& state, const std::shared_ptr<vesk::andl::Net>& net) {
  if (!net) {
    state.SkipWithError("cannot read the net");
    return;
  }
  std::size_t places = 0;
  std::size_t transitions = 0;
  std::size_t arcs = 0;
  long peak = 0;
  for (auto _ : state) {
    const long before = kelvor::bench::heapStartPeak();
    {
      vesk::functions::FunctionRegistry registry;
      vesk::unfolding::net_unfolder<R> unfolder(net, registry);
      unfolder(false, false);
      const auto plain = unfolder.result();
      places = plain->places_.size();
      transitions = plain->transitions_.size();
      arcs = plain->nrArcs();
    }
    peak = std::max(peak, kelvor::bench::heapPeak() - before);
  }
  state.counters["places"] = static_cast<double>(places);
  state.counters["transitions"] = static_cast<double>(transitions);
  state.counters["arcs"] = static_cast<double>(arcs);
  state.counters["instances_per_s"] =
      benchmark::Counter(static_cast<double>(transitions), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["peak_heap_MB"] = static_cast<double>(peak) / 1e6;
}

template <class R, class Net>
void engine(const std::string& name, Net net) {
  benchmark::RegisterBenchmark(name.c_str(), [net](benchmark::State& s) { unfold<R>(s, net()); })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->Repetitions(3)
      ->ReportAggregatesOnly(true);
}

// Registers the unfolding of the net `make` gives with both engines; the net
// is read once, before the first run, and is not measured.
template <class Make>
void both(const std::string& name, Make make) {
  auto net = std::make_shared<std::shared_ptr<vesk::andl::Net>>();
  auto once = [net, make] {
    if (!*net) *net = make();
    return *net;
  };
  engine<vesk::unfolding::idd_guard_representation>(name + "/IDD", once);
  engine<vesk::unfolding::gecode_guard_representation>(name + "/Gecode", once);
}

const bool registered = [] {
  for (int n : {41, 82, 164, 328}) {
    const std::string file = std::string(KELVOR_UNFOLD_NETS_DIR) + "/trains-" + std::to_string(n) + ".candl";
    both("trains/" + std::to_string(n), [file] { return read(file); });
  }
  const char* mcc = std::getenv("KELVOR_MCC_DIR");
  const std::string model = std::string(mcc ? mcc : KELVOR_MCC_DIR) + "/BART-COL-002/model.pnml";
  // Not registered where the shared models are absent.
  if (std::filesystem::exists(model))
    for (int d : {6, 7, 8}) both("BART-COL-002/distances_" + std::to_string(d), [model, d] { return bart(model, d); });
  return true;
}();

}  // namespace
