// The simulation options as the driver registers them (names and
// defaults), with the record over them, for the simulation's tests and
// benchmarks.
#pragma once

#include <string>

#include "analyser/options/BasicOption.h"
#include "analyser/simulation/SimulationOptions.h"

namespace kelvor::test {

// Holds a set of option objects at their defaults and builds one simulation record from them, so
// that a test needs no command line. A test creates the struct, calls set for the values of a
// plain run, and changes other options directly through their public members.
struct SimOptionSet {
  template <class T>
  using Opt = kelvor::options::BasicOption<T>;
  Opt<int> threads{"threads", "", 1, ""};
  // Options built from two arguments, like this one, are given no default here; set supplies the
  // values for the runs, the stop time and the split interval.
  Opt<int> simRuns{"sim-runs", ""};
  Opt<int> simSampleSize{"sim-sample-size", "", 128000, ""};
  Opt<double> simConfidence{"sim-confidence", "", 0.99, ""};
  Opt<double> simError{"sim-error", "", 0.1, ""};
  Opt<double> simAccuracy{"sim-accuracy", "", 0.01, ""};
  Opt<double> simStart{"sim-start", "", 0.0, ""};
  Opt<double> simStop{"sim-stop", ""};
  Opt<std::string> splitInterval{"split-interval", ""};
  Opt<std::string> exportResults{"export-results", ""};
  Opt<int> precisionResults{"precision-results", "", 6, ""};
  Opt<bool> sd{"sim-export-standard-deviation", "", false, ""};
  Opt<bool> firing{"sim-export-firing", "", false, ""};
  Opt<std::string> inputFile{"sim-input-file", ""};
  Opt<std::string> separator{"sim-input-separator", "", std::string(","), ""};
  Opt<int> partitions{"sim-partitions", ""};
  Opt<std::string> partOutput{"part-output-file", ""};
  Opt<bool> xslices{"xslices", "", true, ""};
  // Must stay below the options: members are initialised in the order of their declaration, and
  // this one takes the others as arguments. The arguments go by position, with nullptr in a place
  // for which the struct has no option.
  kelvor::simulation::SimulationOptions record{
      threads,   simRuns,       simSampleSize, simConfidence, simError,         simAccuracy, simStart,
      simStop,   splitInterval, nullptr,       exportResults, precisionResults, sd,          firing,
      inputFile, separator,     partitions,    partOutput,    xslices};

  // Runs, end time, grid pattern and threads of a plain simulation.
  void set(int runs, double stop, const std::string& split, int nrThreads = 1) {
    simRuns.setValue(runs);
    simStop.setValue(stop);
    splitInterval.setValue(split);
    // Written on every call, so set without a fourth argument puts the threads back to 1 even
    // after an earlier call with 4.
    threads.setValue(nrThreads);
  }
};

}  // namespace kelvor::test
