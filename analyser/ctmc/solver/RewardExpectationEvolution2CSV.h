// The expected value of several reward structures at every time point a
// transient solve reaches, as one CSV row per time point.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "analyser/ctmc/chain/FiniteCTMCModel.h"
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

}  // namespace kelvor::ctmc
