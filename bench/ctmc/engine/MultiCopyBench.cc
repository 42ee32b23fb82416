// One multi-copy transient product (C27) over the reward-level model of the
// Kanban system with N = 3 (58,400 states per level), a state reward on
// the machines of cell 1 and 10, 50 and 100 levels. The caches are built
// once per level count outside the measured time; each iteration is one
// product over the whole level-expanded vector. Reports the levels, the
// states per level, the seconds per product (and per level), the heap the
// caches hold (cacheMB, the same for every level count), the rate
// evaluations of one product and the heap peak of one product with its
// vectors (MB).
//
// The same model through the engine's loop (C07 backward, C27 forward; one
// thread, the caches built by a first run outside the measured time): each
// iteration is a product and the uniformisation gathering over the
// level-expanded vectors; secPerIteration is what a transient step over
// the levels costs, next to secPerProduct of the bare product.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "analyser/ctmc/chain/FiniteMarkovRewardModel.h"
#include "analyser/ctmc/engine/ChainCaches.h"
#include "analyser/ctmc/engine/Configurations.h"
#include "analyser/ctmc/engine/GenericSolver.h"
#include "analyser/ctmc/engine/Multiplication.h"
#include "analyser/mult/FoxGlynnWeightGenerator.h"
#include "analyser/sidd/ExtractionMULTI.h"
#include "bench/ctmc/KanbanChain.h"
#include "bench/ctmc/KanbanRewardLevels.h"
#include "bench/support/HeapCounter.h"

namespace {

using kelvor::ctmc::C27;

// The Kanban chain with the reward structure on the machines of cell 1 in
// levels levels.
struct KanbanLevels : kelvor::bench::KanbanRewardLevels {
  explicit KanbanLevels(uint32_t levels)
      : KanbanRewardLevels("rewards [busy] { Pm1 > 0 : 1.5 ; }\n", "busy", 10.0, levels - 2) {}
};

void multiCopyProduct(benchmark::State& state, uint32_t levels) {
  // The model's and the vectors' messages stay off the table.
  kelvor::bench::CapturedStdout quiet("multicopy-" + std::to_string(levels));
  kelvor::sidd::ExtractionMULTI::getInstance().reset();
  KanbanLevels kanban(levels);
  auto& model = kanban.model;
  const kelvor::ctmc::SubCTMCDescription block(model->getReachableStates(), model->absorbingStates,
                                               model->getStochasticTransitions());
  const long beforeCaches = kelvor::bench::heapLive();
  model->initCache<C27::MatrixExtraction>(block);
  const double cacheBytes = static_cast<double>(kelvor::bench::heapLive() - beforeCaches);

  const uint64_t perLevel = model->getStateIndex().getStateNr();
  const long before = kelvor::bench::heapStartPeak();
  kelvor::ctmc::ProbVector x(perLevel * levels, true);
  kelvor::ctmc::ProbVector y(perLevel * levels, true);
  x.init(1.0 / static_cast<double>(perLevel * levels));
  y.init(0);
  kelvor::ctmc::ChainArg arg;
  arg.x = &x;
  arg.y = &y;
  arg.model = model.get();
  arg.cacheLevel = model->getCacheLevel();
  double seconds = 0;
  uint64_t evaluations = 0;
  {
    kelvor::ctmc::Multiplication<C27, kelvor::ctmc::ChainArg> job(arg, block, false, false);
    for (auto _ : state) {
      const uint64_t done = job.rateEvaluations();
      const auto start = std::chrono::steady_clock::now();
      kelvor::ctmc::performOnce(job);
      const double s = kelvor::bench::seconds(start);
      state.SetIterationTime(s);
      seconds += s;
      evaluations = job.rateEvaluations() - done;
    }
  }
  const long peak = kelvor::bench::heapPeak() - before;
  model->deleteCache<C27>();
  const double perProduct = seconds / static_cast<double>(state.iterations());
  state.counters["levels"] = levels;
  state.counters["statesPerLevel"] = static_cast<double>(perLevel);
  state.counters["secPerProduct"] = perProduct;
  state.counters["secPerLevel"] = perProduct / levels;
  state.counters["cacheMB"] = cacheBytes / 1e6;
  state.counters["rateEvaluations"] = static_cast<double>(evaluations);
  state.counters["peakMB"] = static_cast<double>(peak) / 1e6;
}

template <class A>
void multiCopyLoop(benchmark::State& state, uint32_t levels) {
  kelvor::bench::CapturedStdout quiet("multicopy-loop-" + std::to_string(levels));
  kelvor::sidd::ExtractionMULTI::getInstance().reset();
  KanbanLevels kanban(levels);
  kelvor::ctmc::FiniteMarkovRewardModel& model = *kanban.model;
  const uint64_t perLevel = model.getStateIndex().getStateNr();
  const uint64_t n = perLevel * levels;
  kelvor::ctmc::ProbVector x(n, true), y(n, true), sum(n, true), d(perLevel, true), b(0, false);
  d.init(0.5);
  y.init(0);
  kelvor::mult::FoxGlynnWeightGenerator w;
  kelvor::mult::fgwp p{30.0, 30, std::sqrt(30.0), 1.25e-7, 1e-300, 1e300};
  kelvor::mult::compute(w, p);
  kelvor::mult::norm(w);
  const uint32_t bound = 20;
  kelvor::ctmc::GenericSolver engine(1);
  const auto run = [&](uint32_t steps, bool build, bool release) {
    x.init(0);
    x[0] = 1;
    sum.init(0);
    return engine.solve<A, kelvor::ctmc::SteadyStateCheck>(x, y, &model, d, sum, b, steps, 1, true, false, &w, build,
                                                           release);
  };
  run(1, true, false);
  double seconds = 0;
  uint64_t iterations = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const uint64_t done = run(bound, false, false);
    const double s = kelvor::bench::seconds(start);
    state.SetIterationTime(s / static_cast<double>(done));
    seconds += s;
    iterations += done;
  }
  run(1, false, true);
  state.counters["levels"] = levels;
  state.counters["statesPerLevel"] = static_cast<double>(perLevel);
  state.counters["secPerIteration"] = seconds / static_cast<double>(iterations);
  state.counters["iterationsPerRun"] = static_cast<double>(iterations) / static_cast<double>(state.iterations());
}

const bool registered = [] {
  for (uint32_t levels : {10u, 50u, 100u}) {
    const std::string name = "multi_copy_product/kanban_3/levels_" + std::to_string(levels);
    benchmark::RegisterBenchmark(name.c_str(), [levels](benchmark::State& s) { multiCopyProduct(s, levels); })
        ->Iterations(10)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  for (uint32_t levels : {10u, 50u, 100u}) {
    const std::string c07 = "multi_copy_loop/kanban_3/C07/levels_" + std::to_string(levels);
    benchmark::RegisterBenchmark(c07.c_str(),
                                 [levels](benchmark::State& s) { multiCopyLoop<kelvor::ctmc::C07>(s, levels); })
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    const std::string c27 = "multi_copy_loop/kanban_3/C27/levels_" + std::to_string(levels);
    benchmark::RegisterBenchmark(c27.c_str(),
                                 [levels](benchmark::State& s) { multiCopyLoop<kelvor::ctmc::C27>(s, levels); })
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
