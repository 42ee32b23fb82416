// The interface of every reachability algorithm over a net interface
// (ALBasedNetDDInterface or a model derived from it): the markings reachable
// forward or backward from a set, freely or inside a limit set.
//
// NetDD supplies DD, getTrOrder, getTrDetails, img/preImg and
// setLastComputed. The statistics interval (progress every showIt
// iterations or steps) must be at least 1.
#pragma once

#include <cstdint>
#include <iostream>

#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"

namespace kelvor::dd_alg {

template <class NetDD>
class ReachAlgo {
 public:
  using DD = typename NetDD::DD;

  ReachAlgo(NetDD& netDD, uint32_t showIt) : netDD(netDD), showIt(showIt), trNr(netDD.getTrOrder().size()) {
    if (showIt == 0) throw vesk::exc::Exc(VESK_HERE, "the statistics interval must be at least 1");
  }
  ReachAlgo(const ReachAlgo&) = delete;
  ReachAlgo& operator=(const ReachAlgo&) = delete;
  virtual ~ReachAlgo() = default;

  // Everything reachable from s, s included.
  virtual DD fwdReach(const DD& s) = 0;
  // The fixpoint of R := (R united with the successors of R) intersected
  // with l, from R = s (s is not intersected first).
  virtual DD limFwdReach(const DD& s, const DD& l) = 0;
  // Everything from which s is reachable, s included.
  virtual DD bwdReach(const DD& s) = 0;
  virtual DD limBwdReach(const DD& s, const DD& l) = 0;
  // The same for a limit closed under the paths between its markings: every
  // marking on a path from one marking of l to another lies in l, as in a
  // set closed under firing or under reverse firing, or in the intersection
  // of such sets. An algorithm may then take shortcuts that an arbitrary
  // limit would make unsound.
  virtual DD limFwdReachClosed(const DD& s, const DD& l) { return limFwdReach(s, l); }
  virtual DD limBwdReachClosed(const DD& s, const DD& l) { return limBwdReach(s, l); }

  NetDD& getNetDD() const { return netDD; }
  uint32_t getShowIt() const { return showIt; }

 protected:
  // Progress after iteration k (from 1): "." or, every showIt-th, k and the
  // node count of r. No line end.
  void progress(uint32_t k, const DD& r) const {
    if (k % showIt != 0)
      std::cerr << ".";
    else
      std::cerr << k << " " << getNodeNr(r);
  }

  NetDD& netDD;
  uint32_t showIt;
  uint32_t trNr;
};

}  // namespace kelvor::dd_alg
