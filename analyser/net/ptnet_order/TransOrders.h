// Transition orders: as read, random, by name, two greedy token-flow orders
// after [Qlm99], FORCE (ForceOrder.h) and the saturation order, which sorts
// the transitions by where their places lie in a place ordering.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "analyser/net/ptnet/PTNetFwd.h"
#include "analyser/net/ptnet_order/Orderings.h"

namespace kelvor::ptnet {

class PTNetMarking;

TransOrderingPtr genPlainTrOrder(const PTNet& net);
TransOrderingPtr genRandomTrOrder(const PTNet& net);
TransOrderingPtr genLexTrOrder(const PTNet& net);
TransOrderingPtr genAlphaNumTrOrder(const PTNet& net);
TransOrderingPtr genQuelmTrOrder(const PTNet& net, const PTNetMarking& m0);
TransOrderingPtr genQuelmTrOrder2(const PTNet& net, const PTNetMarking& m0);
// Raises "getting unordered element" when a place of a transition that can
// fire lacks a position.
TransOrderingPtr genSaturationTrOrder(const PTNet& net, const PlaceOrdering& placeOrdering);

// Left out of the greedy and saturation orders: dead transitions and those
// whose inhibitor bounds exclude every marking.
bool isExcludedFromOrder(const Trans& t);

// Passes over the transitions in net order, each placing every transition
// whose ordinary and read pre-places are marked.
class QuelmTrOrder {
 public:
  TransOrderingPtr genOrder(const PTNet& net, const PTNetMarking& m0);
  bool allPrePlMarked(const Trans* t);
  // Whether some place was newly marked.
  bool markPostPlaces(const Trans* t);

 private:
  std::map<const Place*, bool> marked_;
  const PTNet* net_ = nullptr;
};

// One transition per pass: of those whose pre-places are marked, the one
// with the most pre arcs (the lowest index on ties).
class QuelmTrOrder2 {
 public:
  TransOrderingPtr genOrder(const PTNet& net, const PTNetMarking& m0);
  void testAllPrePlMarked(unsigned i);
  void markPostPlaces(unsigned i);
  unsigned findIdxOfMax();

 private:
  std::map<const Place*, bool> marked_;
  std::vector<uint32_t> counts_;
  std::vector<bool> passed_;  // passed the test in the current pass
  bool passFlag_ = false;
  const PTNet* net_ = nullptr;
  const std::vector<Trans*>* transitions_ = nullptr;
  const std::vector<Place*>* places_ = nullptr;
  uint32_t nrTrans_ = 0;
  uint32_t nrPlaces_ = 0;
};

}  // namespace kelvor::ptnet
