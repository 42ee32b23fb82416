// The simulation options as the simulation engine and the simulative
// analyses read them: references to the driver's option objects, read at
// the moment of use, and the output grid built once from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "analyser/auxi/IntervalSplitter.h"
#include "analyser/options/BasicOption.h"

namespace kelvor::simulation {

struct SimulationOptions {
  template <class T>
  using Opt = kelvor::options::BasicOption<T>;

  Opt<int>& threads;
  Opt<int>& simRuns;
  Opt<int>& simSampleSize;
  Opt<double>& simConfidence;
  Opt<double>& simError;
  Opt<double>& simAccuracy;
  Opt<double>& simStart;
  Opt<double>& simStop;
  Opt<std::string>& splitInterval;
  // The last grid getIntervalSplit built, with the interval and pattern it
  // was built for; empty (nullptr) until the first call.
  struct GridCache {
    GridCache(std::nullptr_t = nullptr) {}
    std::shared_ptr<kelvor::aux::IntervalSplitter> grid;
    double start = 0;
    double stop = 0;
    std::string pattern;
  };
  mutable GridCache gridCache;
  Opt<std::string>& exportResults;
  Opt<int>& precisionResults;
  Opt<bool>& simExportStandardDeviation;
  Opt<bool>& simExportFiring;
  Opt<std::string>& simInputFile;
  Opt<std::string>& simInputSeparator;
  Opt<int>& simPartitions;
  Opt<std::string>& partOutputFile;
  Opt<bool>& xslices;

  // The step widths of the output grid over (sim-stop or 1) minus
  // (sim-start or 0). The checkers change sim-start and sim-stop from one
  // formula to the next, so the grid is built anew whenever the interval or
  // the pattern differs from the one it was built for. The reference holds
  // until the next call; keep a copy to use it longer. bytesPerStep: what
  // the caller keeps for each output point, checked against the machine's
  // memory before the grid is made.
  const kelvor::aux::IntervalSplitter& getIntervalSplit(double bytesPerStep = 0) const;

  // The value of threads, 1 without one.
  unsigned threadCount() const;
  // The value of sim-start, 0 without one.
  double startTime() const;
  // The value of sim-stop; raises the option's own error without one.
  double stopTime() const { return simStop.getValue(); }
  // sim-runs when given, else the confidence sample count of sim-accuracy,
  // sim-confidence and sim-error. A count below 1 raises vesk::exc::Exc
  // naming the options it came from.
  uint64_t runCount() const;
};

// A steady-state formula needs runs that go on until the shares of their
// markings settle; a finite sim-stop ends them before, and the mean of the
// shares so far is no long-run value. Raises vesk::exc::Exc naming the
// formula (its text) and the stop time.
[[noreturn]] void refuseSteadyStateUnderStop(const std::string& formula, double stop);

}  // namespace kelvor::simulation
