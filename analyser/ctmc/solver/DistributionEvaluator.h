// The distribution of one reward structure's value under a state
// distribution: per distinct reward value, or per range when the rewards
// are split into bins; the Multi form first folds a distribution over the
// reward levels into one over the states.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "analyser/ctmc/chain/FiniteCTMCModel.h"
#include "analyser/ctmc/chain/FiniteMarkovRewardModel.h"

namespace kelvor::ctmc {

class DistributionEvaluator {
 public:
  // Fills rewardVector with the structure's rewards at once, so the chain
  // is read before any solve uniformises it. A name the chain lacks and a
  // negative binCount end the run.
  DistributionEvaluator(ProbVector& stateDist, ProbVector& rewardVector, FiniteCTMCModel* model,
                        std::string structureName, bool normalize, int binCount);
  virtual ~DistributionEvaluator() = default;
  DistributionEvaluator(const DistributionEvaluator&) = default;

  // Recomputes histogram and maxProb from the current stateDist.
  virtual void operator()();

  const std::map<double, double>& getHistogram() const { return histogram; }
  const std::string& getStructureName() const { return structureName; }
  bool isNormalized() const { return normalize; }
  double getMaxReward() const { return maxReward; }
  double getMaxProb() const { return maxProb; }
  // The key as written: relative to the largest reward when normalised
  // (unchanged when that is 0).
  double scaled(double key) const { return normalize && maxReward != 0 ? key / maxReward : key; }

 protected:
  ProbVector& stateDist;
  ProbVector& rewardVector;
  std::string structureName;
  bool normalize;
  int binCount;
  double maxReward = 0;
  double maxProb = 2.2250738585072014e-308;
  // Upper bound of a bin -> the states whose reward lies above the previous
  // bound and at most this one.
  std::map<double, std::vector<unsigned long>> binSets;
  std::map<double, double> histogram;
};

// stateDist[i] := the sum over the levels j < levelCount of
// levelVector[i + j * n], n the length of stateDist.
void foldLevels(const ProbVector& levelVector, uint32_t levelCount, ProbVector& stateDist);

class DistributionEvaluatorMulti : public DistributionEvaluator {
 public:
  // stateDist is the scratch the levels of levelVector are folded into.
  DistributionEvaluatorMulti(ProbVector& levelVector, ProbVector& stateDist, ProbVector& rewardVector,
                             FiniteMarkovRewardModel* model, std::string structureName, bool normalize, int binCount);
  DistributionEvaluatorMulti(const DistributionEvaluatorMulti&) = default;

  void operator()() override;

 protected:
  const ProbVector* levelVector;
  uint32_t levelCount;
};

}  // namespace kelvor::ctmc
