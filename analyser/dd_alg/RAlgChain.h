// The choice "Transition chaining algorithm".
#pragma once

#include "analyser/dd_alg/ChainReach.h"
#include "analyser/dd_alg/ReachAlgoGen.h"

namespace kelvor::dd_alg {

// Hands out a new ChainReach on the net interface it is given and brings no ordering of its own,
// so transitions chain in the run's order, which affects how many iterations are needed.
template <class NetDD>
class RAlgChain : public ReachAlgoGen<NetDD> {
 public:
  RAlgChain(const std::string& id, uint32_t defaultShowIt) : ReachAlgoGen<NetDD>(id, defaultShowIt) {}
  std::string getDesc() const override { return "Transition chaining algorithm"; }
  std::unique_ptr<kelvor::dd_alg::ReachAlgo<NetDD>> getReachAlgorithm(NetDD& netDD, uint32_t showIt) const override {
    return std::make_unique<kelvor::dd_alg::ChainReach<NetDD>>(netDD, showIt);
  }
};

}  // namespace kelvor::dd_alg
