// Approximate simulation by delta leaping: the time advances by a fixed
// delta, and in each step every enabled transition, visited in an order
// biased towards high rates, fires a binomial number of times bounded by
// its enabling degree. Optionally adapts one scaling factor per transition,
// kept in the constants "sf_<name>". Immediate, deterministic and
// scheduled transitions are refused: a leap would take their weights,
// delays and firing times for rates.
#pragma once

#include <cstdint>
#include <vector>

#include "analyser/ctmc/chain/MarkovModel.h"
#include "analyser/simulation/SimAlgorithm.h"

namespace kelvor::constants {
template <class T>
class BasicConstant;
}

namespace kelvor::simulation {

class DeltaLeaping : public SimAlgorithm {
 public:
  // Reads sim-delta and sim-scaling-factor; with scaling, registers the
  // missing "sf_" constants (on the driver's thread) and reads the others.
  // A step length that is not a positive number, or one that needs more
  // than 2^64 steps to the stop time, raises vesk::exc::Exc naming it.
  DeltaLeaping(const kelvor::ctmc::MarkovModel& model, unsigned workerId, const std::vector<SimPlace>& places,
               const std::vector<SimTrans>& transitions, double startTime, double endTime,
               const kelvor::aux::IntervalSplitter& intervalSplit, MarkingPtr initialMarking,
               const Matrix& markingSums, const Matrix& markingSquares, const Matrix& firingSums,
               const std::vector<double>& spResults);
  ~DeltaLeaping() override;

  void start(unsigned runs) override;
  // restart: a new run, the time then one delta after the initial time.
  // Else one step; in a dead marking the record ends.
  const StepRecord& next(bool restart) override;
  void initialiseRun() override;
  // Never called by the runs and steps of this algorithm.
  void checkAllTransitions() override {}
  double nextTimePoint() override { return currentTime; }
  int32_t selectTransition() override { return -1; }
  void checkTransition(unsigned) override {}

  void simulateRun();
  // Whether t is enabled; degree is the times it can fire at once.
  bool isEnabled(unsigned t, unsigned& degree);
  // One step of length delta.
  void leap();
  void shuffle();

  double getDelta() const { return delta; }
  const std::vector<uint32_t>& getOrder() const { return order; }
  const std::vector<double>& getReferenceRates() const { return referenceRates; }
  const std::vector<double>& getFactors() const { return factors; }

 private:
  void refreshEnabled();
  // The time after the leaps of this run: the start plus their number
  // times delta, free of the rounding a sum of deltas gathers.
  void setLeaps(uint64_t n);

  double delta = 1.0;
  uint64_t leaps = 0;
  // A grid time this close after the end of a leap is taken as that end:
  // the grid is a sum of widths and has rounded too.
  double slack = 0;
  std::vector<uint32_t> order;
  std::vector<double> referenceRates;
  bool scaling = false;
  std::vector<double> factors;
  std::vector<kelvor::constants::BasicConstant<double>*> constants;
};

}  // namespace kelvor::simulation
