// Discrete-event simulation by uniformisation over the output grid: each
// grid step holds floor(bound x width) uniformisation steps, the null steps
// between real ones are skipped by one negative binomial draw, and a real
// step fires a transition chosen by rate as the direct method chooses. Only
// stochastic transitions fire: nets with other kinds are refused. An
// approximation: the time advances by whole grid steps. Stepped through
// next, it runs like the direct method.
#pragma once

#include <cstdint>
#include <vector>

#include "analyser/simulation/Gillespie.h"

namespace kelvor::simulation {

class DiscreteEvent : public Gillespie {
 public:
  DiscreteEvent(const kelvor::ctmc::MarkovModel& model, unsigned workerId, const std::vector<SimPlace>& places,
                const std::vector<SimTrans>& transitions, double startTime, double endTime,
                const kelvor::aux::IntervalSplitter& intervalSplit, MarkingPtr initialMarking,
                const Matrix& markingSums, const Matrix& markingSquares, const Matrix& firingSums,
                const std::vector<double>& spResults);
  ~DiscreteEvent() override;

  void start(unsigned runs) override;
  // Every bit set: the following checkAllTransitions clears the disabled.
  void initialiseRun() override;
  void checkAllTransitions() override;
  // -1 at a total rate of 0 and when the search fails after rebuilding the
  // sums twice.
  int32_t selectTransition() override;
  // Only stochastic transitions take part; of the others only the enabled
  // bit is kept.
  void checkTransition(unsigned t) override;

  void simulateRun();

  const std::vector<double>& getRateBounds() const { return rateBounds; }

 protected:
  // Raises bound to the total rate rounded up when the total lies above it
  // by more than a relative 2^-52; true when it did.
  bool raiseBound(double& bound) const;
  // The uniformisation steps of a grid step of width w under bound b.
  static uint64_t stepCount(double b, double w);
  // An error when a step of 1 / totalRate leaves the time end unchanged.
  void checkResolution(double end) const;
  // One grid step of width w under bound b (raised as needed); false when
  // a stop was requested before it.
  bool uniformisedStep(double w, double& b);

  // One per grid step; kept over the worker's runs and only raised.
  std::vector<double> rateBounds;
  // The same for the stretch from the initial time to sim-start.
  double leadBound = 0;
};

}  // namespace kelvor::simulation
