#include "analyser/ctmc/solver/DistributionEvaluator.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "analyser/ctmc/engine/RewardVectors.h"
#include "common/auxi/PhysicalMemory.h"
#include "common/exc/Interrupt.h"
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
  // Per bin a bound, a set of states and a histogram entry, each set and
  // entry a tree node: sized before they are taken, since the count
  // follows from the option alone.
  constexpr double kNode = 4 * sizeof(void*);
  const double perBin =
      sizeof(double) + kNode + sizeof(double) + sizeof(std::vector<unsigned long>) + kNode + 2 * sizeof(double);
  if (maxReward > 0)
    vesk::aux::checkMemory(perBin * (binCount + 1.0), "the option discretize=" + std::to_string(binCount));
  // Bounds k * step, the last exactly the largest reward: repeated addition
  // drifts past it and loses the top bin. A largest reward of 0 is one bin.
  std::vector<double> bounds{0.0};
  if (maxReward > 0) {
    const double step = maxReward / binCount;
    bounds.reserve(static_cast<size_t>(binCount) + 1);
    for (int k = 1; k < binCount; ++k) {
      if (k % (1 << 20) == 0) VESK_POLL_INTERRUPT();
      bounds.push_back(k * step);
    }
    bounds.push_back(maxReward);
  }
  for (size_t k = 0; k < bounds.size(); ++k) {
    if (k % (1 << 20) == 0) VESK_POLL_INTERRUPT();
    binSets[bounds[k]];
    histogram[bounds[k]] = 0;
  }
  // The first bound a reward is at most: the first not below it, or an
  // earlier one the reward lies within rounding above (such bounds come
  // right before it in the ascending list).
  for (unsigned long i = 0; i < n; ++i) {
    if (i % (1 << 20) == 0) VESK_POLL_INTERRUPT();
    const double r = rewardVector[i];
    size_t k = static_cast<size_t>(std::lower_bound(bounds.begin(), bounds.end(), r) - bounds.begin());
    while (k > 0 && atMost(r, bounds[k - 1])) --k;
    if (k < bounds.size() && atMost(r, bounds[k])) binSets[bounds[k]].push_back(i);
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
