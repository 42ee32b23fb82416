// The expected value of several reward structures at every time point a
// transient solve reaches, as one CSV row per time point; the Multi form
// reads a distribution over the reward levels, folded into the states.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "analyser/ctmc/chain/FiniteCTMCModel.h"
#include "analyser/ctmc/chain/FiniteMarkovRewardModel.h"
#include "analyser/ctmc/solver/AnalysisObserver.h"

namespace kelvor::ctmc {

class RewardExpectationEvolution2CSV : public AnalysisObserver_ {
 public:
  // Writes the header at once. The rewards of every name are taken from the
  // chain here, before a solve uniformises its rates; rewardVector is the
  // scratch they pass through and may be shared. A name the chain lacks
  // ends the run.
  RewardExpectationEvolution2CSV(ProbVector& stateDist, ProbVector& rewardVector, std::vector<std::string> names,
                                 FiniteCTMCModel* model, const std::string& baseName);
  void operator()(double time) override;
  virtual void prepareStep() {}

 protected:
  ProbVector& stateDist;
  ProbVector& rewardVector;
  std::vector<std::string> names;
  // Per name, the reward of every state.
  std::vector<std::vector<double>> rewards;
  std::ofstream csvFile;
};

class RewardExpectationEvolution2CSVMulti : public RewardExpectationEvolution2CSV {
 public:
  // stateDist is the scratch the levels of levelVector are folded into
  // before every row.
  RewardExpectationEvolution2CSVMulti(ProbVector& levelVector, ProbVector& stateDist, ProbVector& rewardVector,
                                      std::vector<std::string> names, FiniteMarkovRewardModel* model,
                                      const std::string& baseName);
  void prepareStep() override;

 protected:
  const ProbVector& levelVector;
  uint32_t levelCount;
};

}  // namespace kelvor::ctmc
