// rev-check: whether the initial marking can be reached back from every
// reachable marking.
#pragma once

#include "analyser/analyses/DDAnalysisOption.h"

namespace kelvor::analyses {

template <class NetDD>
class DDCheckRev : public DDAnalysisOption<NetDD> {
 public:
  using DD = typename NetDD::DD;

  explicit DDCheckRev(const std::string& name) : DDAnalysisOption<NetDD>(name) {}

  std::string getDesc() const override { return "check if the net is reversible"; }

  void analyze(const DD& initial, const DD& reachable, kelvor::dd_alg::ReachAlgo<NetDD>& algo,
               std::ostream& out) override {
    // A dead marking reaches nothing back, unless it is the initial marking
    // and nothing else is reachable.
    if (!empty(algo.getNetDD().getReachableDeadStates()) && !isSingleState(reachable)) {
      out << "-> not reversible: dead states are reachable\n\n";
      return;
    }
    // The reachable set is closed under firing.
    const DD back = algo.limBwdReachClosed(pickState(initial), reachable);
    out << "-> the net is " << (equal(back, reachable) ? "" : "not ") << "reversible\n\n";
  }
};

}  // namespace kelvor::analyses

// The interval instance is compiled once, in the module.
#include "analyser/net_dd/ALBasedNetDDInterface.h"
#include "common/idd/PickState.h"
#include "common/idd/Shape.h"

namespace kelvor::analyses {
extern template class DDCheckRev<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
}  // namespace kelvor::analyses
