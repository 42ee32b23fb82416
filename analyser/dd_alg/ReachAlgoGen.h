// The choices of rs-algorithm and ctl-rs-algorithm: each describes itself,
// may bring sub-options and a transition ordering of its own, and creates
// its reachability algorithm for a net interface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "analyser/auxi/Ordering.h"
#include "analyser/dd_alg/ReachAlgo.h"
#include "analyser/net/ptnet/PTNetFwd.h"
#include "analyser/options/ChoiceElement.h"

namespace kelvor::dd_alg {

template <class NetDD>
class ReachAlgoGen : public kelvor::options::ChoiceElement {
 public:
  using PlaceOrdering = kelvor::aux::Ordering<const kelvor::ptnet::Place*>;
  using TransOrdering = kelvor::aux::Ordering<const kelvor::ptnet::Trans*>;

  // defaultShowIt: the statistics interval when show-it is not given.
  ReachAlgoGen(const std::string& id, uint32_t defaultShowIt)
      : kelvor::options::ChoiceElement(id), defaultShowIt(defaultShowIt) {}

  uint32_t getDefaultShowIt() const { return defaultShowIt; }

  // Whether the interface should be built on calcTransOrdering's ordering.
  virtual bool hasOwnTrOrdering() const { return false; }
  // The choice's own transition ordering, or an empty pointer.
  virtual std::shared_ptr<TransOrdering> calcTransOrdering(const kelvor::ptnet::PTNet& net,
                                                           const PlaceOrdering& placeOrdering,
                                                           const TransOrdering& transOrdering) const {
    (void)net;
    (void)placeOrdering;
    (void)transOrdering;
    return {};
  }
  // A new algorithm on netDD; showIt must be at least 1.
  virtual std::unique_ptr<kelvor::dd_alg::ReachAlgo<NetDD>> getReachAlgorithm(NetDD& netDD, uint32_t showIt) const = 0;

 protected:
  uint32_t defaultShowIt;
};

}  // namespace kelvor::dd_alg
