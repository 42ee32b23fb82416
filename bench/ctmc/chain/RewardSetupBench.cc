// Turning a reward file into blocks of the chain, on rings of places with
// one token. chain/rewards: one reward entry per place in each of two
// structures, a transition reward of one of the first ten transitions and a
// state reward under one guard; so the regions stay few and the set-up is
// mostly binding the entries to the places, which should cost the same per
// entry whatever the ring's length. chain/placeRewards: one structure per
// place that reads the place's tokens in every state, as the driver adds
// for each place unless told not to; its blocks cost the same per place
// wherever the place lies in the order. chain/placeRewardFaults: the search
// for rates and rewards without a usable value over the ring and those
// structures; a place's structure costs nothing there, the ring's rates
// cost their transitions' firable states. The chain is built outside the measured
// time.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "analyser/ctmc/chain/RateFaults.h"
#include "analyser/rewards/RewardsFile.h"
#include "bench/ctmc/KanbanChain.h"
#include "bench/ctmc/RingNet.h"

namespace {

std::string entriesText(unsigned n) {
  std::ostringstream s;
  s << "rewards [fire] {\n";
  for (unsigned i = 0; i < n; ++i) s << "  [t" << i % 10 << "] true : 2 ;\n";
  s << "}\nrewards [tokens] {\n";
  for (unsigned i = 0; i < n; ++i) s << "  true : p" << i << " + " << i << " ;\n";
  s << "}\n";
  return s.str();
}

std::string placesText(unsigned n) {
  std::ostringstream s;
  for (unsigned i = 0; i < n; ++i) s << "rewards [s" << i << "] { true : p" << i << " ; }\n";
  return s.str();
}

std::string written(const std::string& name, const std::string& text) {
  const std::string file = (std::filesystem::temp_directory_path() / name).string();
  std::ofstream(file) << text;
  return file;
}

void setUp(benchmark::State& state, std::string (*text)(unsigned), bool faults = false) {
  using kelvor::bench::KanbanCfg;
  const auto n = static_cast<unsigned>(state.range(0));
  kelvor::bench::ChainOptions& options = kelvor::bench::chainOptions();
  benchmark::DoNotOptimize(&options);
  vesk::functions::SIMFunctionBuilder builder(vesk::functions::fReg());
  vesk::functions::BisonFunctionParser parser(builder);
  const std::string netFile =
      written("kelvor-bench-reward-ring-" + std::to_string(n) + ".andl", kelvor::bench::ringNet(n, n));
  std::unique_ptr<kelvor::ptnet::PTNet> net(kelvor::ptnet::parseANDL(&parser, netFile));
  std::filesystem::remove(netFile);
  kelvor::aux::Ordering<const kelvor::ptnet::Place*> plOrder(net->getNrPlaces());
  for (uint32_t i = 0; i < net->getNrPlaces(); ++i) plOrder.assign(i, net->getPlaces()[i]);
  kelvor::aux::Ordering<const kelvor::ptnet::Trans*> trOrder(net->getNrTrans());
  for (uint32_t i = 0; i < net->getNrTrans(); ++i) trOrder.assign(i, net->getTrans()[i]);
  const std::string rewardFile = written("kelvor-bench-reward-ring-" + std::to_string(n) + ".rewards", text(n));
  kelvor::rewards::RewardMap map;
  kelvor::rewards::parseRewardsFile(*net, parser, rewardFile.c_str(), map);
  std::filesystem::remove(rewardFile);

  auto dict = KanbanCfg::genDict(plOrder);
  {
    kelvor::bench::IddSession session(dict.get());
    const vesk::idd::Idd m0 = KanbanCfg::makeDD(kelvor::ptnet::PTNetBasicMarking(*net), *net, 1);
    vesk::idd::Idd rs;
    {
      auto satOrder = kelvor::ptnet::genSaturationTrOrder(*net, plOrder);
      kelvor::bench::KanbanNetDD netDD(*net, plOrder, *satOrder, builder, true);
      kelvor::dd_alg::SingleFireSatReach<kelvor::bench::KanbanNetDD> alg(netDD, 100000);
      rs = alg.fwdReach(m0);
    }
    kelvor::bench::CapturedStdout out("ctmc-reward-setup");
    for (auto _ : state) {
      state.PauseTiming();
      auto chain = std::make_unique<kelvor::ctmc::FiniteCTMCModel>(*net, plOrder, trOrder, builder, rs, m0, 0);
      if (faults) chain->addRewards(map);
      state.ResumeTiming();
      if (faults)
        kelvor::ctmc::refuseFaultyRates(*chain, rs);
      else
        chain->addRewards(map);
      benchmark::DoNotOptimize(chain->rewardStructures.size());
      state.PauseTiming();
      chain.reset();
      state.ResumeTiming();
    }
  }
  double entries = 0;
  for (const auto& [name, list] : map) entries += static_cast<double>(list->size());
  state.counters["entries"] = entries;
}

void rewards(benchmark::State& state) { setUp(state, entriesText); }
void placeRewards(benchmark::State& state) { setUp(state, placesText); }
void placeRewardFaults(benchmark::State& state) { setUp(state, placesText, true); }

BENCHMARK(rewards)->Name("chain/rewards")->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(placeRewards)
    ->Name("chain/placeRewards")
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(placeRewardFaults)
    ->Name("chain/placeRewardFaults")
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
