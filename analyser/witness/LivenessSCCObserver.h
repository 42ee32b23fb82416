// Observer deciding liveness: a transition is live when every terminal
// component has a state that enables it.
#pragma once

#include <cstdint>
#include <vector>

#include "analyser/witness/SCCObserver.h"
#include "common/exc/Interrupt.h"

namespace kelvor::witness {

template <class NetDD>
class LivenessSCCObserver : public SCCObserver<NetDD> {
 public:
  using DD = typename NetDD::DD;

  // collectAll: go on after the first transition found not live.
  LivenessSCCObserver(NetDD& netDD, bool collectAll)
      : collectAll(collectAll),
        trOrder(&netDD.getTrOrder()),
        trNr(static_cast<uint32_t>(netDD.getTrOrder().size())),
        notLive(trNr, false) {
    enabledSets.reserve(trNr);
    for (uint32_t i = 0; i < trNr; ++i) {
      enabledSets.push_back(NetDD::Config::setEnabled(*netDD.getTrDetails(i).al));
      if (empty(enabledSets.back())) {
        notLive[i] = true;
        ++notLiveNr;
      }
    }
    live = notLiveNr == 0;
  }

  bool onSCCFound(const DD&, SCCDecomposer<NetDD>&) override { return true; }
  bool onTermSCCFound(const DD& scc, SCCDecomposer<NetDD>&) override {
    for (uint32_t i = 0; i < trNr; ++i) {
      VESK_POLL_INTERRUPT();
      if (notLive[i] || !empty(intsec(scc, enabledSets[i]))) continue;
      notLive[i] = true;
      live = false;
      if (!collectAll) return false;
      ++notLiveNr;
    }
    return notLiveNr != trNr;
  }
  bool onTrivialTermSCCsFound(const DD&, SCCDecomposer<NetDD>&) override {
    live = false;
    notLive.assign(trNr, true);
    notLiveNr = trNr;
    return false;
  }
  bool onTrivialSCCsFound(const DD&, SCCDecomposer<NetDD>&) override { return true; }

  bool collectAll;
  const typename NetDD::TransOrdering* trOrder;
  uint32_t trNr;
  std::vector<DD> enabledSets;
  std::vector<bool> notLive;
  uint32_t notLiveNr = 0;
  bool live;
};

}  // namespace kelvor::witness

// The interval instance is compiled once, in the module.
#include "analyser/net_dd/ALBasedNetDDInterface.h"
#include "common/idd/Intsec.h"

namespace kelvor::witness {
extern template class LivenessSCCObserver<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
}  // namespace kelvor::witness
