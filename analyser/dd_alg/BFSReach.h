// Breadth-first search. The unlimited forward search fires only the
// frontier of the last iteration, record by record; the others work on the
// whole set through the interface's virtual img/preImg, so that a derived
// model brings its own successor relation.
#pragma once

#include "analyser/dd_alg/ReachAlgo.h"

namespace kelvor::dd_alg {

template <class NetDD>
class BFSReach : public ReachAlgo<NetDD> {
 public:
  using DD = typename ReachAlgo<NetDD>::DD;

  BFSReach(NetDD& netDD, uint32_t showIt) : ReachAlgo<NetDD>(netDD, showIt) {}

  DD fwdReach(const DD& s) override {
    DD r = s;
    try {
      DD old;
      uint32_t k = 0;
      do {
        const DD frontier = diff(r, old);
        old = r;
        VESK_POLL_INTERRUPT();
        for (uint32_t i = 0; i < this->trNr; ++i) {
          const auto& d = this->netDD.getTrDetails(i);
          if (d.multiplicity == 0) continue;
          r = fireUnioAL(frontier, r, d.al);
          VESK_POLL_INTERRUPT();
        }
        this->progress(++k, r);
      } while (!equal(r, old));
    } catch (...) {
      this->netDD.setLastComputed(r);
      throw;
    }
    return r;
  }

  DD limFwdReach(const DD& s, const DD& l) override { return loop(s, &l, false); }
  DD bwdReach(const DD& s) override { return loop(s, nullptr, true); }
  DD limBwdReach(const DD& s, const DD& l) override { return loop(s, &l, true); }

 private:
  DD loop(const DD& s, const DD* l, bool backward) {
    DD r = s;
    DD old;
    uint32_t k = 1;
    for (;; ++k) {
      old = r;
      VESK_POLL_INTERRUPT();
      r = unio(r, backward ? this->netDD.preImg(r) : this->netDD.img(r));
      if (l != nullptr) r = intsec(r, *l);
      this->progress(k, r);
      if (equal(r, old)) return r;
    }
  }
};

}  // namespace kelvor::dd_alg

#include "analyser/net_dd/ALBasedNetDDInterface.h"

namespace kelvor::dd_alg {
extern template class BFSReach<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
}
