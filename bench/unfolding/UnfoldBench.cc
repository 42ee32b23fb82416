// Time and peak heap of unfolding the places of generated coloured nets:
// one place over a product of two integer colour sets of k colours each,
// k*k colours in all, up to 10^5. Markings: every colour once ("1`all"), and
// a guarded term that leaves half the colours to the pass that gives the
// others no tokens. Counters: plain places, peak heap during the run and the
// process's peak resident size (the decision-diagram tables are not heap).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "bench/support/HeapCounter.h"
#include "common/andl/Net.h"
#include "common/functions/FunctionRegistry.h"
#include "common/unfolding/IddGuardRepresentation.h"
#include "common/unfolding/NetUnfolder.h"

namespace {

using Unfolder = vesk::unfolding::net_unfolder<vesk::unfolding::idd_guard_representation>;

std::shared_ptr<vesk::andl::Colorset> colorset(const std::string& name, const std::string& definition) {
  auto cs = std::make_shared<vesk::andl::Colorset>();
  cs->name_ = name;
  cs->definition_ = definition;
  cs->type_ = name == "P" ? 0 : 1;
  return cs;
}

std::shared_ptr<vesk::andl::Net> productNet(int k, const char* marking) {
  auto net = std::make_shared<vesk::andl::Net>();
  net->name_ = "bench";
  net->type_ = vesk::andl::NetType::colpn;
  const std::string range = "{1.." + std::to_string(k) + "}";
  net->colorsets_ = {colorset("A", range), colorset("B", range), colorset("P", "PROD(A,B)")};
  for (const auto& [name, set] : {std::pair{"a", "A"}, std::pair{"b", "B"}}) {
    auto v = std::make_shared<vesk::andl::Variable>();
    v->name_ = name;
    v->colorset_ = set;
    net->variables_.push_back(v);
  }
  net->places_.push_back(std::make_shared<vesk::andl::Place>(vesk::andl::PlType::discrete, "p", marking, "P"));
  return net;
}

void BM_UnfoldPlaces(benchmark::State& state, const char* marking) {
  const int k = static_cast<int>(state.range(0));
  std::size_t places = 0;
  long peak = 0;
  for (auto _ : state) {
    const long before = kelvor::bench::heapStartPeak();
    {
      auto net = productNet(k, marking);
      vesk::functions::FunctionRegistry registry;
      Unfolder unfold(net, registry);
      unfold(false, false);
      places = unfold.places.size();
    }
    peak = std::max(peak, kelvor::bench::heapPeak() - before);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.SetComplexityN(static_cast<long>(places));
  state.counters["places"] = static_cast<double>(places);
  state.counters["peak_heap_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["max_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1e3;
}

// Product sets of 10^2 to about 10^5 colours.
void sizes(benchmark::internal::Benchmark* b) {
  for (int k : {10, 32, 100, 317}) b->Arg(k);
  b->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

BENCHMARK_CAPTURE(BM_UnfoldPlaces, all, "1`all")->Apply(sizes);
BENCHMARK_CAPTURE(BM_UnfoldPlaces, guarded, "[a<b]2`(a,b)")->Apply(sizes);

}  // namespace
