// Saturation: one transition at a time in transition-ordering order, and
// after a transition grew the set, back to the first transition that shares
// a place with it (firstDep). The base builds that table and runs the common
// stepping loop; SatReach and SingleFireSatReach choose how a step fires.
#pragma once

#include <cstdint>
#include <iostream>
#include <vector>

#include "analyser/dd_alg/ReachAlgo.h"
#include "analyser/net/ptnet/PTNet.h"
#include "common/auxi/AutoTimer.h"

namespace kelvor::dd_alg {

template <class NetDD>
class BaseSatReach : public ReachAlgo<NetDD> {
 public:
  using DD = typename ReachAlgo<NetDD>::DD;

  BaseSatReach(NetDD& netDD, uint32_t showIt) : ReachAlgo<NetDD>(netDD, showIt) { initFirstDep(); }

  // firstDep[j]: the smallest position k < j of a transition sharing a place
  // with the transition at j; j itself when there is none.
  const std::vector<uint32_t>& getFirstDep() const { return firstDep; }

  // The common loop over the records' lists (forward) or reverse lists
  // (backward); l null for no limit; single: fire each step once instead of
  // to the transition's fixpoint.
  DD limFwdReachSup(const DD& s, const DD* l, bool single) {
    DD r = s;
    supLoop(r, l, single, false);
    return r;
  }
  DD limBwdReachSup(const DD& s, const DD* l, bool single) {
    DD r = s;
    supLoop(r, l, single, true);
    return r;
  }

 protected:
  // Grows r in place, so that an exception leaves the current set in it.
  void supLoop(DD& r, const DD* l, bool single, bool backward) {
    uint32_t i = 0;
    uint64_t c = 0;
    uint64_t e = 0;
    while (i < this->trNr) {
      const DD old = r;
      const auto& d = this->netDD.getTrDetails(i);
      const auto* al = backward ? d.revAl : d.al;
      DD inner;
      do {
        inner = r;
        if (d.multiplicity != 0) r = fireUnioAL(r, r, al);
        if (l != nullptr) r = intsec(r, *l);
        VESK_POLL_INTERRUPT();
      } while (!single && !equal(r, inner));
      ++c;
      if (!equal(r, old)) {
        ++e;
        i = firstDep[i];  // never beyond i: a transition without earlier neighbour is treated again
      } else {
        ++i;
      }
      stepProgress(c, r);
    }
    statistics(c, e);
  }

  void stepProgress(uint64_t c, const DD& r) const {
    if (c % this->showIt == 0) std::cerr << " " << getNodeNr(r);
  }

  // The quotients are the passes over all transitions; without transitions
  // there are none.
  void statistics(uint64_t c, uint64_t e) const {
    const uint64_t n = this->trNr;
    std::cerr << "\niterations count:" << c << " (" << (n == 0 ? 0 : c / n) << "), effective:" << e << " ("
              << (n == 0 ? 0 : e / n) << ")\n";
  }

  std::vector<uint32_t> firstDep;

 private:
  void initFirstDep() {
    vesk::aux::AutoTimer timer(std::cerr, "\niniting FirstDep: ", "", "\n\n");
    const auto& net = this->netDD.getNet();
    const auto& trOrder = this->netDD.getTrOrder();
    std::vector<std::vector<const kelvor::ptnet::Place*>> places(this->trNr);
    for (uint32_t i = 0; i < this->trNr; ++i)
      for (const kelvor::ptnet::Place* p : net.getSetOfTrPlaces(trOrder[i])) places[i].push_back(p);
    // The sets walk in net order, so the sorted merge compares in that order.
    const kelvor::ptnet::NetOrderLess<kelvor::ptnet::Place> less;
    firstDep.resize(this->trNr);
    for (uint32_t j = 0; j < this->trNr; ++j) {
      firstDep[j] = j;
      if (j == 0 || places[j].empty()) continue;
      for (uint32_t k = 0; k < j; ++k) {
        if (meets(places[k], places[j], less)) {
          firstDep[j] = k;
          break;
        }
      }
    }
  }

  template <class Less>
  static bool meets(const std::vector<const kelvor::ptnet::Place*>& a,
                    const std::vector<const kelvor::ptnet::Place*>& b, const Less& less) {
    auto x = a.begin();
    auto y = b.begin();
    while (x != a.end() && y != b.end()) {
      if (*x == *y) return true;
      if (less(*x, *y))
        ++x;
      else
        ++y;
    }
    return false;
  }
};

}  // namespace kelvor::dd_alg
