// Saturation that fires each transition once per step; the default.
#pragma once

#include "analyser/dd_alg/BaseSatReach.h"

namespace kelvor::dd_alg {

// Forwards every search to BaseSatReach with the single-firing flag set, where SatReach passes
// false for the searches it forwards. The flags after it select the backward direction and a
// closed limit, and a null limit means an unlimited search. Only fwdReach records a partial result
// when it is interrupted.
template <class NetDD>
class SingleFireSatReach : public BaseSatReach<NetDD> {
 public:
  using DD = typename BaseSatReach<NetDD>::DD;

  SingleFireSatReach(NetDD& netDD, uint32_t showIt) : BaseSatReach<NetDD>(netDD, showIt) {}

  DD fwdReach(const DD& s) override {
    DD r = s;
    try {
      // supLoop grows r in place; r is declared outside the try block so that the handler can
      // still store the markings found so far.
      this->supLoop(r, nullptr, true, false, false);
    } catch (...) {
      this->netDD.setLastComputed(r);
      throw;
    }
    return r;
  }
  DD limFwdReach(const DD& s, const DD& l) override { return this->limited(s, l, true, false, false); }
  DD bwdReach(const DD& s) override { return this->limBwdReachSup(s, nullptr, true); }
  DD limBwdReach(const DD& s, const DD& l) override { return this->limited(s, l, true, true, false); }
  // The last flag vouches that l is closed under paths; setting it for an arbitrary limit could
  // make the result wrong.
  DD limFwdReachClosed(const DD& s, const DD& l) override { return this->limited(s, l, true, false, true); }
  DD limBwdReachClosed(const DD& s, const DD& l) override { return this->limited(s, l, true, true, true); }
};

}  // namespace kelvor::dd_alg

#include "analyser/net_dd/ALBasedNetDDInterface.h"

namespace kelvor::dd_alg {
extern template class SingleFireSatReach<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
}
