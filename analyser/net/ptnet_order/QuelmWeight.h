// The greedy weight scheme of the Quelm place orders: again and again the
// unplaced place with the largest weight goes to the last free position.
// The weights after [Qlm99] measure how strongly a place is tied, through
// its transitions, to the places placed so far.
#pragma once

#include <cstdint>
#include <vector>

#include "analyser/net/ptnet/PTNetFwd.h"
#include "analyser/net/ptnet_order/Orderings.h"

namespace kelvor::ptnet {

class PTNetMarking;

class WeightFunction {
 public:
  virtual ~WeightFunction() = default;
  // The weight of the unplaced place with that index in net order.
  virtual float calcWeight(unsigned placeIndex) = 0;
  // Called after the place was put at the position.
  virtual void onAssigned(unsigned position, unsigned placeIndex) = 0;
  // True when assigning a place changes only the weights of the places that
  // share a transition with it.
  virtual bool local() const { return false; }
};

// What both Quelm weights keep: per transition, how many of its input and
// output places are placed already, and per place its usage.
class QuelmCounts : public WeightFunction {
 public:
  void onAssigned(unsigned position, unsigned placeIndex) override;
  bool local() const override { return true; }

 protected:
  explicit QuelmCounts(const PTNet& net);

  const PTNet& net;
  const std::vector<Trans*>& transitions;
  const std::vector<Place*>& places;
  std::vector<bool> assigned;
  std::vector<uint32_t> preAssigned;
  std::vector<uint32_t> postAssigned;
  std::vector<float> usage;
};

// Reads Porder-numeric.
class QuelmWeight : public QuelmCounts {
 public:
  explicit QuelmWeight(const PTNet& net);
  float calcWeight(unsigned placeIndex) override;
};

// Also weighs arc weights and the initial marking; reads Porder-numeric,
// Porder-arc-weights and Porder-initial.
class QuelmWeight2 : public QuelmCounts {
 public:
  QuelmWeight2(const PTNet& net, const PTNetMarking& m0);
  float calcWeight(unsigned placeIndex) override;
  void computeUsageInRateFkt();

 private:
  const PTNetMarking& marking;
  bool considerArcWeights;
  float totalTokens = 0;
  std::vector<float> markingShare;
};

PlaceOrderingPtr genGenWeightOrder(const PTNet& net, WeightFunction& wf);
PlaceOrderingPtr genQuelmPlOrder(const PTNet& net);
PlaceOrderingPtr genQuelmPlOrder2(const PTNet& net, const PTNetMarking& m0);

}  // namespace kelvor::ptnet
