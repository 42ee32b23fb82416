/*
 * Tabulates expected rewards over time. The constructor copies the rewards of each structure into
 * an array of its own and writes the header; each call then weights those arrays with the current
 * state distribution and appends a row. The distribution is held by reference, so the solve must
 * have updated it before the call, and it must outlive the observer.
 */
#include "analyser/ctmc/solver/RewardExpectationEvolution2CSV.h"

#include <iostream>
#include <utility>

#include "analyser/ctmc/engine/RewardVectors.h"
#include "analyser/ctmc/solver/DistributionEvaluator.h"
#include "analyser/ctmc/solver/StateDistributionOverTime2GnuplotFormat.h"
#include "common/exc/Messages.h"

namespace kelvor::ctmc {

RewardExpectationEvolution2CSV::RewardExpectationEvolution2CSV(ProbVector& dist, ProbVector& scratch,
                                                               std::vector<std::string> structures,
                                                               FiniteCTMCModel* model, const std::string& baseName)
    : stateDist(dist), rewardVector(scratch), names(std::move(structures)) {
  const unsigned long n = rewardVector.getSize();
  // Every structure passes through the same scratch vector, so its values are copied out before
  // the next name overwrites them. The file is opened only after this loop, so an unknown name
  // ends the run before any output exists.
  for (const std::string& name : names) {
    if (!structureRewards(*model, name, rewardVector)) ERROR("unkown reward structur: %s \n", name.c_str());
    std::vector<double>& r = rewards.emplace_back(n);
    for (unsigned long i = 0; i < n; ++i) r[i] = rewardVector[i];
  }
  openForWriting(csvFile, baseName + ".csv");
  csvFile << "token,";
  for (size_t k = 0; k < names.size(); ++k) csvFile << '"' << names[k] << '"' << (k + 1 < names.size() ? "," : "\n");
}

void RewardExpectationEvolution2CSV::operator()(double time) {
  // Must precede the sums: the Multi form fills stateDist here, and the loop below reads it.
  prepareStep();
  csvFile << time << ",";
  const unsigned long n = stateDist.getSize();
  for (size_t k = 0; k < names.size(); ++k) {
    double e = 0;
    // Probabilities 0.25 and 0.75 with rewards 0 and 4 give 0.25 * 0 + 0.75 * 4 = 3.
    for (unsigned long i = 0; i < n; ++i) e += stateDist[i] * rewards[k][i];
    csvFile << e << (k + 1 < names.size() ? "," : "\n");
  }
  std::cout << "_";
}

// The base constructor runs before levelVector and levelCount are set, so it must not come to
// depend on prepareStep.
RewardExpectationEvolution2CSVMulti::RewardExpectationEvolution2CSVMulti(ProbVector& levels, ProbVector& dist,
                                                                         ProbVector& scratch,
                                                                         std::vector<std::string> structures,
                                                                         FiniteMarkovRewardModel* model,
                                                                         const std::string& baseName)
    : RewardExpectationEvolution2CSV(dist, scratch, std::move(structures), model, baseName),
      levelVector(levels),
      levelCount(model->levels) {}

void RewardExpectationEvolution2CSVMulti::prepareStep() { foldLevels(levelVector, levelCount, stateDist); }

}  // namespace kelvor::ctmc
