// max-state: the largest token sum of one reachable marking.
#pragma once

#include "analyser/analyses/DDAnalysisOption.h"

namespace kelvor::analyses {

template <class NetDD>
class DDMaxStateAnalysis : public DDAnalysisOption<NetDD> {
 public:
  using DD = typename NetDD::DD;

  explicit DDMaxStateAnalysis(const std::string& name) : DDAnalysisOption<NetDD>(name) {}

  std::string getDesc() const override { return "compute the maximal # of tokens per marking"; }

  void analyze(const DD&, const DD& reachable, kelvor::dd_alg::ReachAlgo<NetDD>&, std::ostream& out) override {
    out << "-> maximal # of tokens per marking: ";
    if (isBounded(reachable))
      out << getMaxState(reachable);
    else
      out << "\\infty";
    out << "\n\n";
  }
};

}  // namespace kelvor::analyses

// The interval instance is compiled once, in the module.
#include "analyser/net_dd/ALBasedNetDDInterface.h"
#include "common/idd/MaxState.h"
#include "common/idd/Shape.h"

namespace kelvor::analyses {
extern template class DDMaxStateAnalysis<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
}  // namespace kelvor::analyses
