// Saturation that takes each transition to its fixpoint in one call of the
// diagram package (fireFixpAL) in the unlimited forward search, and by
// repeated firing in the limited and backward ones.
#pragma once

#include "analyser/dd_alg/BaseSatReach.h"

namespace kelvor::dd_alg {

template <class NetDD>
class SatReach : public BaseSatReach<NetDD> {
 public:
  using DD = typename BaseSatReach<NetDD>::DD;

  SatReach(NetDD& netDD, uint32_t showIt) : BaseSatReach<NetDD>(netDD, showIt) {}

  DD fwdReach(const DD& s) override {
    if (empty(s)) return s;
    DD r = s;
    try {
      uint32_t i = 0;
      uint64_t c = 0;
      uint64_t e = 0;
      while (i < this->trNr) {
        const DD old = r;
        VESK_POLL_INTERRUPT();
        const auto& d = this->netDD.getTrDetails(i);
        if (d.multiplicity != 0) r = fireFixpAL(r, d.al);
        ++c;
        if (!equal(r, old)) {
          ++e;
          // A transition at its fixpoint gains nothing from another go.
          i = this->firstDep[i] < i ? this->firstDep[i] : i + 1;
        } else {
          ++i;
        }
        this->stepProgress(c, r);
      }
      this->statistics(c, e);
    } catch (...) {
      this->netDD.setLastComputed(r);
      throw;
    }
    return r;
  }

  DD limFwdReach(const DD& s, const DD& l) override { return this->limited(s, l, false, false, false); }
  DD bwdReach(const DD& s) override {
    if (empty(s)) return s;
    return this->limBwdReachSup(s, nullptr, false);
  }
  DD limBwdReach(const DD& s, const DD& l) override { return this->limited(s, l, false, true, false); }
  DD limFwdReachClosed(const DD& s, const DD& l) override { return this->limited(s, l, false, false, true); }
  DD limBwdReachClosed(const DD& s, const DD& l) override { return this->limited(s, l, false, true, true); }
};

}  // namespace kelvor::dd_alg

#include "analyser/net_dd/ALBasedNetDDInterface.h"

namespace kelvor::dd_alg {
extern template class SatReach<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
}
