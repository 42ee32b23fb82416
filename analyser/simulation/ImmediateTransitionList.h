// The enabled immediate transitions of one worker with their weights, and
// the choice among them by weight.
#pragma once

#include <cstdint>
#include <map>

#include "analyser/simulation/RandomDraws.h"

namespace kelvor::simulation {

class ImmediateTransitionList {
 public:
  // Seeds its own engine with one value of rand().
  ImmediateTransitionList();
  virtual ~ImmediateTransitionList();

  // A weight not above 0 (NaN included) removes t.
  void InsertImmediateTransition(long t, double w);
  void RemoveElem(long t);
  void Clear();
  uint64_t GetElemCount() const { return weights.size(); }
  bool empty() const { return weights.empty(); }

  // Draws by weight, removes and returns the transition; -1 (nothing
  // removed) when rounding leaves the draw at or above the total.
  long ChooseTransitionByWeight();
  // Draws uniformly, removes and returns the transition; -1 when empty.
  long ChooseTransitionByUniformDistribution();

  double getWeightSum() const { return weightSum; }
  const std::map<long, double>& getWeights() const { return weights; }

 private:
  long take(std::map<long, double>::iterator it);

  RandomEngine randomEngine;
  std::map<long, double> weights;
  // Kept up to date with every change, so it may drift from the exact sum.
  double weightSum = 0;
};

}  // namespace kelvor::simulation
