// The choice "Simplest BFS algorithm".
#pragma once

#include "analyser/dd_alg/BFSReach.h"
#include "analyser/dd_alg/ReachAlgoGen.h"

namespace kelvor::dd_alg {

// Hands out a new BFSReach on the net interface it is given and keeps the base's answer on
// ordering, so that interface is built on the run's transition ordering.
template <class NetDD>
class RAlgBFS : public ReachAlgoGen<NetDD> {
 public:
  RAlgBFS(const std::string& id, uint32_t defaultShowIt) : ReachAlgoGen<NetDD>(id, defaultShowIt) {}
  std::string getDesc() const override { return "Simplest BFS algorithm"; }
  std::unique_ptr<kelvor::dd_alg::ReachAlgo<NetDD>> getReachAlgorithm(NetDD& netDD, uint32_t showIt) const override {
    return std::make_unique<kelvor::dd_alg::BFSReach<NetDD>>(netDD, showIt);
  }
};

}  // namespace kelvor::dd_alg
