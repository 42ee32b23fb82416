// Transition chaining: every transition fires on the set that the
// transitions before it in the same iteration have already grown, so it
// never needs more iterations than breadth-first search.
#pragma once

#include "analyser/dd_alg/ReachAlgo.h"

namespace kelvor::dd_alg {

template <class NetDD>
class ChainReach : public ReachAlgo<NetDD> {
 public:
  using DD = typename ReachAlgo<NetDD>::DD;

  ChainReach(NetDD& netDD, uint32_t showIt) : ReachAlgo<NetDD>(netDD, showIt) {}

  DD fwdReach(const DD& s) override {
    DD r = s;
    try {
      loop(r, nullptr, false);
    } catch (...) {
      this->netDD.setLastComputed(r);
      throw;
    }
    return r;
  }
  DD limFwdReach(const DD& s, const DD& l) override {
    DD r = s;
    loop(r, &l, false);
    return r;
  }
  DD bwdReach(const DD& s) override {
    DD r = s;
    loop(r, nullptr, true);
    return r;
  }
  DD limBwdReach(const DD& s, const DD& l) override {
    DD r = s;
    loop(r, &l, true);
    return r;
  }

 private:
  // Grows r in place, so that an exception leaves the last firing's set.
  void loop(DD& r, const DD* l, bool backward) {
    DD old;
    uint32_t k = 0;
    do {
      old = r;
      for (uint32_t i = 0; i < this->trNr; ++i) {
        const auto& d = this->netDD.getTrDetails(i);
        if (d.multiplicity == 0) continue;
        r = fireUnioAL(r, r, backward ? d.revAl : d.al);
        if (l != nullptr) r = intsec(r, *l);
        VESK_POLL_INTERRUPT();
      }
      this->progress(++k, r);
    } while (!equal(r, old));
  }
};

}  // namespace kelvor::dd_alg

#include "analyser/net_dd/ALBasedNetDDInterface.h"

namespace kelvor::dd_alg {
extern template class ChainReach<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
}
