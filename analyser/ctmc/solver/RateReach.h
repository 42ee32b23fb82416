// The searches and the terminal-component decomposition over the chain's
// own graph (RateGraph) instead of the net's images, for the analyses that
// ask what the chain reaches: the steady state and the untimed operators.
// NetDD is the interface the callers' algorithm types name; the searches
// do not use it.
#pragma once

#include "analyser/ctmc/engine/RateGraph.h"
#include "analyser/dd_alg/ReachAlgo.h"
#include "analyser/witness/TerSCCDecomposer.h"
#include "common/idd/Intsec.h"

namespace kelvor::ctmc {

template <class NetDD>
class RateReach : public kelvor::dd_alg::ReachAlgo<NetDD> {
 public:
  using DD = typename kelvor::dd_alg::ReachAlgo<NetDD>::DD;

  // Both outlive the search.
  RateReach(NetDD& netDD, const RateGraph& graph) : kelvor::dd_alg::ReachAlgo<NetDD>(netDD, 1), graph_(graph) {}

  DD fwdReach(const DD& s) override { return graph_.forward(s, nullptr); }
  DD limFwdReach(const DD& s, const DD& l) override { return graph_.forward(s, &l); }
  DD bwdReach(const DD& s) override { return graph_.backward(s, nullptr); }
  DD limBwdReach(const DD& s, const DD& l) override { return graph_.backward(s, &l); }

 private:
  const RateGraph& graph_;
};

// Decomposes with a RateReach: a marking no rate leaves is a dead one.
template <class NetDD>
class RateSCCDecomposer : public kelvor::witness::TerSCCDecomposer<NetDD> {
 public:
  using DD = typename kelvor::witness::TerSCCDecomposer<NetDD>::DD;

  explicit RateSCCDecomposer(const RateGraph& graph) : graph_(graph) {}

 protected:
  DD successors(const DD& x) const override { return graph_.tangibleImage(x); }
  DD deadStates(const DD& s) const override { return vesk::idd::intsec(graph_.stopped(), s); }

 private:
  const RateGraph& graph_;
};

}  // namespace kelvor::ctmc
