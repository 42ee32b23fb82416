// Exact stochastic simulation by the direct method: the waiting time is
// exponential with the sum of all rates, and the transition that fires is
// chosen with probability proportional to its rate. Above 100 transitions
// the choice searches groups of about the square root of their number.
#pragma once

#include <cstdint>
#include <vector>

#include "analyser/ctmc/chain/MarkovModel.h"
#include "analyser/simulation/SimAlgorithm.h"

namespace kelvor::simulation {

class Gillespie : public SimAlgorithm {
 public:
  Gillespie(const kelvor::ctmc::MarkovModel& model, unsigned workerId, const std::vector<SimPlace>& places,
            const std::vector<SimTrans>& transitions, double startTime, double endTime,
            const kelvor::aux::IntervalSplitter& intervalSplit, MarkingPtr initialMarking, const Matrix& markingSums,
            const Matrix& markingSquares, const Matrix& firingSums, const std::vector<double>& spResults);
  ~Gillespie() override;

  void start(unsigned runs) override;
  void initialiseRun() override;
  void checkAllTransitions() override;
  double nextTimePoint() override;
  // -1 at a total rate of 0. A search that fails twice after rebuilding the
  // sums ends the run with "error while selecting transition to fire".
  int32_t selectTransition() override;
  void checkTransition(unsigned t) override;

  void simulateRun();

  double getTotalRate() const { return totalRate; }
  const std::vector<double>& getRates() const { return rates; }
  bool isGrouped() const { return grouped; }
  unsigned getGroupSize() const { return groupSize; }
  unsigned getNrGroups() const { return nrGroups; }

 protected:
  // The transition at which r, walked down by the rates, is no longer
  // positive; -1 when the rates run out first.
  int32_t search(double r) const;
  void recomputeSums();
  // The choice by rate: -1 at a total rate of 0; false when the search
  // failed again after rebuilding the sums.
  bool chooseByRate(int32_t& chosen);

  const kelvor::ctmc::MarkovModel& model;
  const std::vector<uint32_t>& kinds;
  double totalRate = 0;
  std::vector<double> rates;
  bool grouped;
  unsigned groupSize = 0;
  unsigned nrGroups = 0;
  std::vector<double> groupRates;
};

}  // namespace kelvor::simulation
