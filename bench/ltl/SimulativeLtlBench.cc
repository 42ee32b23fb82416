// The simulative PLTLc checker on S=? [ p0 + p1 > p2 + p3 ] over a ring of
// five places passing 20 tokens (10,626 markings; the formula reads four
// places, which fix the fifth). Every run is simulated until the
// steady-state detector answers. Reports runs per second of the whole
// check, the detector's observations per run and its peak heap, both
// measured by feeding a detector alone with the steps of the runs that the
// step CSV recorded, and the peak heap of the whole check (trace included).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/ltl/LTLParser.h"
#include "analyser/ltl/checker/SimulativeLtlModelChecker.h"
#include "analyser/simulation/SimulatorChoices.h"
#include "analyser/simulation/Skart.h"
#include "bench/simulation/SimNet.h"
#include "bench/support/HeapCounter.h"
#include "tests/support/SimulationOptionSet.h"

namespace {

using Checker = kelvor::ltl::SimulativeLtlModelChecker<kelvor::ctmc::MarkovModel, vesk::il::ILFormula>;

std::string ringNet(unsigned places, unsigned tokens) {
  std::ostringstream s;
  s << "spn [ring] { places:\n";
  for (unsigned i = 0; i < places; ++i) s << "  p" << i << " = " << (i == 0 ? tokens : 0) << ";\n";
  s << "transitions:\n";
  for (unsigned i = 0; i < places; ++i)
    s << "  t" << i << " : [p" << i << " >= 1] : [p" << i << " - 1] & [p" << (i + 1) % places << " + 1] : 1.5 * p"
      << i << ";\n";
  s << "}\n";
  return s.str();
}

const vesk::idd::IDDInit kPreset{20000, 10, 9, 7, 7, 6, 6, 1024, 64};

void runChecker(kelvor::bench::SimNet& net, kelvor::test::SimOptionSet& settings) {
  std::list<Checker::Formula> formulas{
      kelvor::ltl_il::LTLParser(net.parser).parseLTLStr("S=? [ p0 + p1 > p2 + p3 ]")};
  std::ostringstream out;
  std::srand(1);
  Checker checker(*net.model, settings.record, std::make_shared<kelvor::options::GillespieSimulation>("1"), out,
                  kPreset);
  checker.check(formulas);
}

// Feeds a detector with the recorded steps of each run: the counts of a row
// held from its time to the next row's.
void replayDetector(const std::string& csv, double& observationsPerRun, long& peak) {
  std::ifstream in(csv);
  std::string line;
  std::getline(in, line);
  std::vector<std::vector<std::pair<double, std::vector<unsigned>>>> runs(1);
  while (std::getline(in, line)) {
    if (line.empty()) {
      runs.emplace_back();
      continue;
    }
    std::istringstream row(line);
    std::string field;
    std::getline(row, field, ',');
    std::pair<double, std::vector<unsigned>> step{std::stod(field), {}};
    while (std::getline(row, field, ',')) step.second.push_back(static_cast<unsigned>(std::stoul(field)));
    runs.back().push_back(std::move(step));
  }
  double observations = 0;
  for (const auto& steps : runs) {
    const long before = kelvor::bench::heapStartPeak();
    kelvor::simulation::Skart skart(0.99, 0.1);
    // The run's last step is the one the detector answered at; its time
    // span is not recorded.
    for (size_t j = 1; j < steps.size(); ++j) {
      ++observations;
      const double dt = j + 1 < steps.size() ? steps[j + 1].first - steps[j].first : 0;
      if (skart.check(steps[j].second, dt)) break;
    }
    peak = std::max(peak, kelvor::bench::heapPeak() - before);
  }
  observationsPerRun = observations / static_cast<double>(runs.size());
}

void steadyState(benchmark::State& state) {
  const int runs = static_cast<int>(state.range(0));
  kelvor::bench::SimNet net(ringNet(5, 20), "ltl_ring5");
  kelvor::test::SimOptionSet settings;
  settings.simRuns.setValue(runs);
  // The check sets sim-stop to the horizon of S formulas; later checks read
  // the same value.
  double seconds = 0, done = 0;
  long peak = 0;
  for (auto _ : state) {
    const long before = kelvor::bench::heapStartPeak();
    const auto begin = std::chrono::steady_clock::now();
    runChecker(net, settings);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    peak = std::max(peak, kelvor::bench::heapPeak() - before);
    done += runs;
  }
  const std::string csv = "/tmp/bench_ltl_steps.csv";
  settings.exportResults.setValue(csv);
  runChecker(net, settings);
  double observations = 0;
  long detectorPeak = 0;
  replayDetector(csv, observations, detectorPeak);
  state.counters["runs_per_s"] = done / seconds;
  state.counters["observations_per_run"] = observations;
  state.counters["detector_peak_kB"] = static_cast<double>(detectorPeak) / 1e3;
  state.counters["check_peak_kB"] = static_cast<double>(peak) / 1e3;
}

BENCHMARK(steadyState)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
