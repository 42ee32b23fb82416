#include "analyser/ctmc/solver/DistributionEvaluator.h"

#include <cmath>
#include <utility>

#include "analyser/ctmc/engine/RewardVectors.h"
#include "common/exc/Messages.h"

namespace kelvor::ctmc {

namespace {

// r <= b, where a value within 2^-52 of b (relative, absolute at 0) counts as b.
bool atMost(double r, double b) {
  if (r <= b) return true;
  const double eps = std::ldexp(1.0, -52);
  return b == 0 ? r - b < eps : r - b < eps * std::fabs(b);
}

}  // namespace

DistributionEvaluator::DistributionEvaluator(ProbVector& dist, ProbVector& rewards, FiniteCTMCModel* model,
                                             std::string name, bool norm, int bins)
    : stateDist(dist), rewardVector(rewards), structureName(std::move(name)), normalize(norm), binCount(bins) {
  if (binCount < 0) ERROR("The option discretize needs a number of bins of at least 0: %d\n", binCount);
  if (!structureRewards(*model, structureName, rewardVector))
    ERROR("unkown reward structur: %s \n", structureName.c_str());
  maxReward = rewardVector.max();
  const unsigned long n = rewardVector.getSize();
  if (binCount == 0) {
    rewardVector.uniqueValues(histogram);
    return;
  }
  // Bounds k * step, the last exactly the largest reward: repeated addition
  // drifts past it and loses the top bin. A largest reward of 0 is one bin.
  std::vector<double> bounds{0.0};
  if (maxReward > 0) {
    const double step = maxReward / binCount;
    for (int k = 1; k < binCount; ++k) bounds.push_back(k * step);
    bounds.push_back(maxReward);
  }
  for (double b : bounds) {
    binSets[b];
    histogram[b] = 0;
  }
  for (unsigned long i = 0; i < n; ++i) {
    const double r = rewardVector[i];
    for (double b : bounds)
      if (atMost(r, b)) {
        binSets[b].push_back(i);
        break;
      }
  }
}

void DistributionEvaluator::operator()() {
  for (auto& entry : histogram) entry.second = 0;
  if (binCount == 0) {
    const unsigned long n = stateDist.getSize();
    for (unsigned long i = 0; i < n; ++i) {
      double& p = histogram[rewardVector[i]];
      p += stateDist[i];
      if (p > maxProb) maxProb = p;
    }
    return;
  }
  for (const auto& [bound, states] : binSets) {
    double p = 0;
    for (unsigned long i : states) p += stateDist[i];
    histogram[bound] = p;
    if (p > maxProb) maxProb = p;
  }
}

void foldLevels(const ProbVector& levelVector, uint32_t levelCount, ProbVector& stateDist) {
  const unsigned long n = stateDist.getSize();
  for (unsigned long i = 0; i < n; ++i) {
    double p = 0;
    for (uint32_t j = 0; j < levelCount; ++j) p += levelVector[i + static_cast<unsigned long>(j) * n];
    stateDist[i] = p;
  }
}

DistributionEvaluatorMulti::DistributionEvaluatorMulti(ProbVector& levels, ProbVector& dist, ProbVector& rewards,
                                                       FiniteMarkovRewardModel* model, std::string name, bool norm,
                                                       int bins)
    : DistributionEvaluator(dist, rewards, model, std::move(name), norm, bins),
      levelVector(&levels),
      levelCount(model->levels) {}

void DistributionEvaluatorMulti::operator()() {
  foldLevels(*levelVector, levelCount, stateDist);
  DistributionEvaluator::operator()();
}

}  // namespace kelvor::ctmc
