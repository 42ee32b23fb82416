// state-transitions: the edges of the reachability graph, a transition
// counted once per reachable state that enables it. Each record stands for
// `multiplicity` transitions of equal effect.
#pragma once

#include "analyser/analyses/DDAnalysisOption.h"
#include "common/exc/Interrupt.h"
#include "common/longint/LongInt.h"

namespace kelvor::analyses {

template <class NetDD>
class DDStateTransitionsAnalysis : public DDAnalysisOption<NetDD> {
 public:
  using DD = typename NetDD::DD;

  explicit DDStateTransitionsAnalysis(const std::string& name) : DDAnalysisOption<NetDD>(name) {}

  std::string getDesc() const override { return "compute the # of state transitions"; }

  void analyze(const DD&, const DD& reachable, kelvor::dd_alg::ReachAlgo<NetDD>& algo, std::ostream& out) override {
    const NetDD& netDD = algo.getNetDD();
    vesk::aux::LongInt total(0u);
    for (uint32_t i = 0; i < netDD.getTrNr(); ++i) {
      vesk::exc::pollInterrupt({"dd_basic_analysis_opts", __LINE__});
      const auto& d = netDD.getTrDetails(i);
      if (d.multiplicity == 0 || d.al->size() == 0) continue;
      // The states of reachable from which the transition leads into it.
      const DD enabling = intsec(reachable, fireAL(reachable, d.revAl));
      vesk::aux::LongInt n = getStateNr(enabling);
      n *= d.multiplicity;
      total += n;
    }
    out << "-> #state transitions: " << total << "\n\n";
  }
};

}  // namespace kelvor::analyses

// The interval instance is compiled once, in the module.
#include "analyser/net_dd/ALBasedNetDDInterface.h"
#include "common/idd/FireAL.h"
#include "common/idd/Intsec.h"
#include "common/idd/StateNr.h"

namespace kelvor::analyses {
extern template class DDStateTransitionsAnalysis<
    kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
}  // namespace kelvor::analyses
