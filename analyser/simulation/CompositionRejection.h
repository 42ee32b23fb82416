// Exact stochastic simulation by composition and rejection: the stochastic
// transitions with a positive rate sit in 45 groups by the binary exponent
// of their rate. A group is chosen by its share of the total rate, then a
// member uniformly, accepted with probability rate / group bound. The cost
// of a choice does not grow with the number of transitions.
#pragma once

#include <cstdint>
#include <vector>

#include "analyser/ctmc/chain/MarkovModel.h"
#include "analyser/simulation/SimAlgorithm.h"

namespace kelvor::simulation {

struct RateEntry {
  double rate = 0;
  uint32_t group = 4294967295u;
  // Index in the group's members; 0 when in no group.
  uint32_t position = 0;
};

struct RateGroup {
  std::vector<uint64_t> members;
  double bound = 0;
};

class CompositionRejection : public SimAlgorithm {
 public:
  static constexpr unsigned kGroups = 45;
  static constexpr uint32_t kNoGroup = 4294967295u;

  CompositionRejection(const kelvor::ctmc::MarkovModel& model, unsigned workerId, const std::vector<SimPlace>& places,
                       const std::vector<SimTrans>& transitions, double startTime, double endTime,
                       const kelvor::aux::IntervalSplitter& intervalSplit, MarkingPtr initialMarking,
                       const Matrix& markingSums, const Matrix& markingSquares, const Matrix& firingSums,
                       const std::vector<double>& spResults);
  ~CompositionRejection() override;

  // The group of a positive rate: its frexp exponent clamped to -12..32,
  // plus 12.
  static unsigned groupOf(double rate);

  void start(unsigned runs) override;
  void initialiseRun() override;
  void checkAllTransitions() override;
  double nextTimePoint() override;
  // -1 when no stochastic transition has a positive rate.
  int32_t selectTransition() override;
  void checkTransition(unsigned t) override;
  // Moves t to the group of rate (out of all groups when it counts as 0);
  // called before the entry's rate changes.
  void updateGroup(unsigned t, double rate);

  void simulateRun();

  double getTotalRate() const { return totalRate; }
  const std::vector<RateEntry>& getRateEntries() const { return rateEntries; }
  const std::vector<double>& getGroupSums() const { return groupSums; }
  const std::vector<RateGroup>& getGroups() const { return groups; }

 protected:
  void leaveGroup(unsigned t);
  void recomputeSums();
  // A member of group g drawn in proportion to its rate.
  uint64_t drawMember(unsigned g);

  const kelvor::ctmc::MarkovModel& model;
  const std::vector<uint32_t>& kinds;
  double totalRate = 0;
  std::vector<RateEntry> rateEntries;
  std::vector<double> groupSums;
  std::vector<RateGroup> groups;
};

}  // namespace kelvor::simulation
