/*
 * Turns the option values into what a simulation run needs: grid, thread count, start time and run
 * count, with fallbacks where an option has no value. Options are read afresh on each call; only
 * the grid outlives a call, in a mutable cache that getIntervalSplit replaces although it is
 * const.
 */
#include "analyser/simulation/SimulationOptions.h"

#include <sstream>
#include <string>

#include "analyser/auxi/ConfidenceIntervals.h"
#include "common/exc/Exc.h"

namespace kelvor::simulation {

const kelvor::aux::IntervalSplitter& SimulationOptions::getIntervalSplit(double bytesPerStep) const {
  const double start = startTime();
  const double stop = simStop.hasValue() ? simStop.getValue() : 1.0;
  const std::string pattern = splitInterval.hasValue() ? splitInterval.getValue() : std::string();
  GridCache& c = gridCache;
  if (!c.grid || start != c.start || stop != c.stop || pattern != c.pattern) {
    c.grid = std::make_shared<kelvor::aux::IntervalSplitter>(stop - start, pattern, bytesPerStep);
    // The key is written only once the new grid exists, so a constructor that throws leaves the
    // old grid paired with its own key.
    c.start = start;
    c.stop = stop;
    c.pattern = pattern;
  } else if (bytesPerStep > 0) {
    // The cost per point is not part of the key, so a reused grid still has to be checked for this
    // caller.
    c.grid->checkStepCost(bytesPerStep);
  }
  return *c.grid;
}

unsigned SimulationOptions::threadCount() const {
  // Negative values stop here, since the cast would turn -1 into 4294967295 threads.
  if (!threads.hasValue() || threads.getValue() < 1) return 1;
  return static_cast<unsigned>(threads.getValue());
}

double SimulationOptions::startTime() const { return simStart.hasValue() ? simStart.getValue() : 0.0; }

uint64_t SimulationOptions::runCount() const {
  if (simRuns.explicitlySet()) {
    const int runs = simRuns.getValue();
    // Zero runs would divide the sums by zero.
    if (runs < 1)
      throw vesk::exc::Exc(VESK_HERE,
                           "the number of simulation runs must be at least 1, --sim-runs=" + std::to_string(runs));
    return static_cast<uint64_t>(runs);
  }
  // Kept signed so that a result below 1 is caught before the conversion to unsigned.
  const int64_t runs =
      kelvor::stat::confidenceSamples(simAccuracy.getValue(), simConfidence.getValue(), simError.getValue());
  if (runs < 1)
    throw vesk::exc::Exc(VESK_HERE,
                         "the number of simulation runs must be at least 1; --sim-accuracy, --sim-confidence and "
                         "--sim-error give " +
                             std::to_string(runs));
  return static_cast<uint64_t>(runs);
}

void refuseSteadyStateUnderStop(const std::string& formula, double stop) {
  std::ostringstream what;
  what << "the steady-state formula " << formula << " needs runs without an end time, and --sim-stop=" << stop
       << " ends them: leave --sim-stop out";
  throw vesk::exc::Exc(VESK_HERE, what.str());
}

}  // namespace kelvor::simulation
