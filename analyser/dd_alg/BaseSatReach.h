// Saturation: one transition at a time in transition-ordering order, and
// after a transition grew the set, back to the first transition that shares
// a place with it (firstDep). The base builds that table and runs the common
// stepping loop; SatReach and SingleFireSatReach choose how a step fires.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <utility>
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
    supLoop(r, l, single, false, false);
    return r;
  }
  DD limBwdReachSup(const DD& s, const DD* l, bool single) {
    DD r = s;
    supLoop(r, l, single, true, false);
    return r;
  }

 protected:
  // A limited search: an empty start or limit is the result. closed: l is
  // closed under the paths between its markings (see limFwdReachClosed).
  DD limited(const DD& s, const DD& l, bool single, bool backward, bool closed) {
    if (empty(s)) return s;
    if (empty(l)) return l;
    DD r = s;
    supLoop(r, &l, single, backward, closed);
    return r;
  }

  // Grows r in place, so that an exception leaves the current set in it.
  //
  // Stepping back only to firstDep[i] after a change is enough when every
  // marking on a path between markings of the limit lies in the limit: a
  // transition k before firstDep[i] shares no place with i, so whatever k
  // leads to from a marking that i has just added, i leads to from what k
  // led to before, inside the limit. Any other limit may have cut off that
  // firing of k while the new one ends inside; then k needs another look
  // (Recheck).
  void supLoop(DD& r, const DD* l, bool single, bool backward, bool closed) {
    const bool open = l != nullptr && !closed && !isReachableSet(*l);
    Recheck recheck(open ? this->trNr : 0);
    uint32_t end = this->trNr;
    uint32_t i = 0;
    uint64_t c = 0;
    uint64_t e = 0;
    for (;;) {
      if (i >= end) {
        // Positions from `end` on were closed when the loop ended, and stay
        // so while nothing changes.
        end = recheck.take();
        if (end == 0) break;
        i = 0;
        continue;
      }
      const DD old = r;
      const auto& d = this->netDD.getTrDetails(i);
      const auto* al = backward ? d.revAl : d.al;
      bool cut = false;
      DD inner;
      do {
        inner = r;
        if (d.multiplicity != 0) r = fireUnioAL(r, r, al);
        if (l != nullptr) {
          DD kept = intsec(r, *l);
          cut = cut || (open && !equal(kept, r));
          r = kept;
        }
        VESK_POLL_INTERRUPT();
      } while (!single && !equal(r, inner));
      ++c;
      const bool changed = !equal(r, old);
      if (open) {
        recheck.step(i, firstDep[i], c, cut, changed, single);
        if (changed) end = this->trNr;
      }
      if (changed) {
        ++e;
        i = firstDep[i];  // never beyond i: a transition without earlier neighbour is treated again
      } else {
        ++i;
      }
      stepProgress(c, r);
    }
    statistics(c, e);
  }

  // The positions that need another look under a limit that is not closed:
  // a change at i that steps back to firstDep[i] skips the positions before
  // it, and of those the ones treated no later than the last step whose
  // firing the limit cut may miss markings. They are treated again, from
  // position 0, when the loop has ended.
  class Recheck {
   public:
    explicit Recheck(uint32_t positions) : treated_(positions) {}

    // Step c treated position i, whose firstDep is back.
    void step(uint32_t i, uint32_t back, uint64_t c, bool cut, bool changed, bool single) {
      // From position 0 the loop treats every position again anyway.
      if (i == 0) again_ = 0;
      treated_[i] = c;
      // A single firing that was cut hides nothing from earlier transitions
      // in its own step; a repeated one may.
      if (cut && !single) lastCut_ = c;
      if (changed) {
        // Below the loop position the steps in treated_ grow with the
        // position.
        const auto stale = std::upper_bound(treated_.begin(), treated_.begin() + back, lastCut_);
        again_ = std::max(again_, static_cast<uint32_t>(stale - treated_.begin()));
      }
      if (cut) lastCut_ = c;
    }
    // The end of the positions to treat again, 0 for none; forgets them.
    uint32_t take() { return std::exchange(again_, 0); }

   private:
    std::vector<uint64_t> treated_;  // per position the step that treated it last
    uint64_t lastCut_ = 0;           // 0: no firing was cut
    uint32_t again_ = 0;
  };

  // The reachable set assigned to the interface is closed under firing.
  bool isReachableSet(const DD& l) const {
    return this->netDD.isRSAssigned() && equal(l, this->netDD.getReachableStates());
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
