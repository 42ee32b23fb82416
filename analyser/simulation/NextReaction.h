// Exact stochastic simulation by the next reaction method: every enabled
// stochastic transition holds an absolute firing time in a priority queue
// and the earliest fires. After a firing only the dependants are looked at
// again: the fired transition draws afresh, the others rescale their time
// to the new rate.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "analyser/auxi/IndexedPriorityQueue.h"
#include "analyser/ctmc/chain/MarkovModel.h"
#include "analyser/simulation/SimAlgorithm.h"

namespace kelvor::simulation {

class NextReaction : public SimAlgorithm {
 public:
  // The key of a transition that is out of the race.
  static constexpr double kNever = std::numeric_limits<double>::max();

  NextReaction(const kelvor::ctmc::MarkovModel& model, unsigned workerId, const std::vector<SimPlace>& places,
               const std::vector<SimTrans>& transitions, double startTime, double endTime,
               const kelvor::aux::IntervalSplitter& intervalSplit, MarkingPtr initialMarking,
               const Matrix& markingSums, const Matrix& markingSquares, const Matrix& firingSums,
               const std::vector<double>& spResults);
  ~NextReaction() override;

  void start(unsigned runs) override;
  void initialiseRun() override;
  // Each transition is looked at as if it had just fired, so that every
  // one enabled at the start draws a fresh time.
  void checkAllTransitions() override;
  double nextTimePoint() override;
  // -1 when no stochastic transition has a firing time.
  int32_t selectTransition() override;
  void checkTransition(unsigned t) override;

  void simulateRun();

 protected:
  const kelvor::ctmc::MarkovModel& model;
  const std::vector<uint32_t>& kinds;
  std::vector<double> rates;
  kelvor::aux::IndexedPriorityQueue<double> reactionQueue;
};

}  // namespace kelvor::simulation
