// Fox-Glynn weights for λ = 10^3, 10^5 and 10^7: microseconds per compute
// and norm, with the window they span (right - left + 1) and the time per
// window entry. The birth process over 10^4 stages whose rates grow slowly
// from 1 to 2: seconds for all stages and the replays that rising rates
// cost.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "analyser/mult/FoxGlynnWeightGenerator.h"
#include "analyser/mult/bp/BirthProcess.h"
#include "analyser/options/BasicOption.h"
#include "analyser/options/OptionsRegistry.h"

namespace {

struct Options {
  kelvor::options::BasicOption<bool> naive{"poisson-naive", "", true, ""};
  kelvor::options::OptionsRegistry registry;
  Options() {
    registry.registerOption(&naive);
    kelvor::options::oReg(&registry);
  }
};

Options& options() {
  static Options o;
  return o;
}

double since(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void foxGlynn(benchmark::State& state, double lambda) {
  options();
  kelvor::mult::FoxGlynnWeightGenerator g;
  double seconds = 0;
  for (auto _ : state) {
    kelvor::mult::fgwp p{lambda, static_cast<uint64_t>(lambda), std::sqrt(lambda), 1.25e-7, 1e-300, 1e300};
    const auto start = std::chrono::steady_clock::now();
    kelvor::mult::compute(g, p);
    kelvor::mult::norm(g);
    const double s = since(start);
    state.SetIterationTime(s);
    seconds += s;
    benchmark::DoNotOptimize(g.weights.data());
  }
  const double window = g.right() - g.left() + 1.0;
  const double perRun = seconds / static_cast<double>(state.iterations());
  state.counters["window"] = window;
  state.counters["usPerCompute"] = perRun * 1e6;
  state.counters["nsPerEntry"] = perRun * 1e9 / window;
}

void birthProcess(benchmark::State& state) {
  options();
  const int stages = 10000;
  double seconds = 0;
  double replays = 0;
  double probs = 0;
  for (auto _ : state) {
    kelvor::mult::BirthProcess bp(100, 1e-6);
    replays = 0;
    double total = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < stages; ++i) {
      const double before = bp.unifRate;
      const bool constant = bp.constantRate;
      total += bp.calculateNextProb(1 + i * 1e-4);
      // A replay: the first rate change, or a rate above the uniformisation rate after it.
      if (i > 0 && (constant != bp.constantRate || (!constant && bp.unifRate != before))) ++replays;
    }
    const double s = since(start);
    state.SetIterationTime(s);
    seconds += s;
    probs = static_cast<double>(bp.probs.size());
    benchmark::DoNotOptimize(total);
  }
  state.counters["seconds"] = seconds / static_cast<double>(state.iterations());
  state.counters["replays"] = replays;
  state.counters["stageLength"] = probs;
}

const bool registered = [] {
  for (double lambda : {1e3, 1e5, 1e7}) {
    char name[64];
    std::snprintf(name, sizeof name, "fox_glynn/lambda_1e%d", static_cast<int>(std::lround(std::log10(lambda))));
    benchmark::RegisterBenchmark(name, [lambda](benchmark::State& s) { foxGlynn(s, lambda); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("birth_process/stages_10000/rates_1_to_2", birthProcess)
      ->Iterations(3)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
