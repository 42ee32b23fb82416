// Symbolic split of a set of states into its terminal strongly connected
// components, its dead states and the rest (states that reach a terminal
// component without belonging to one). Works on whole sets with limited
// backward and forward closures; single states are picked only to seed a
// closure.
#pragma once

#include "analyser/witness/BaseSCCDecomposer.h"
#include "common/exc/Interrupt.h"

namespace kelvor::witness {

template <class NetDD>
class TerSCCDecomposer : public BaseSCCDecomposer<NetDD> {
 public:
  using Base = BaseSCCDecomposer<NetDD>;
  using DD = typename Base::DD;

  // Reports x as a terminal component when nothing leaves it; states
  // without successors are trivial terminal components.
  void checkSCC(const DD& x) {
    const DD succ = successors(x);
    if (empty(succ))
      this->foundSCC(x, Base::TRIVIAL_TERM_SCCS);
    else if (empty(diff(succ, x)))
      this->foundSCC(x, Base::TERM_SCC);
    else
      this->foundSCC(x, Base::TRIVIAL_SCCS);
  }

 protected:
  void decompose_(const DD& s) override {
    if (empty(s)) return;
    if (isSingleState(s)) {
      checkSCC(s);
      return;
    }
    const DD dead = deadStates(s);
    DD w = s;
    if (!empty(dead)) {
      this->foundSCC(dead, Base::TRIVIAL_TERM_SCCS);
      const DD b = backward(dead, s);
      const DD reaching = diff(b, dead);
      if (!empty(reaching)) this->foundSCC(reaching, Base::TRIVIAL_SCCS);
      w = diff(s, b);
    }
    while (!empty(w)) {
      const DD f = pickState(w);
      const DD g = backward(f, w);
      if (isSingleState(g)) {
        // Nothing else in w reaches f: f is a component of its own.
        checkSCC(g);
        w = diff(w, g);
        poll();
        continue;
      }
      poll();
      // g holds exactly the states of w that reach f, so the states of g
      // reachable from f form f's component.
      const DD e = forward(f, g);
      checkSCC(e);
      if (!equal(g, e)) this->foundSCC(diff(g, e), Base::TRIVIAL_SCCS);
      w = diff(w, g);
    }
  }

  // The successors of x and the states of s without any: the net's own,
  // unless a decomposition over another relation brings its own.
  virtual DD successors(const DD& x) const { return this->netDD->img(x); }
  virtual DD deadStates(const DD& s) const {
    return intsec(
        this->netDD->isRSAssigned() ? this->netDD->getReachableDeadStates() : this->netDD->getPotDeadStates(), s);
  }

 private:
  // Every set the loop limits a search to is closed under the paths between
  // its markings when the decomposed set is.
  DD backward(const DD& s, const DD& l) {
    return this->closedStates ? this->reachAlgo->limBwdReachClosed(s, l) : this->reachAlgo->limBwdReach(s, l);
  }
  DD forward(const DD& s, const DD& l) {
    return this->closedStates ? this->reachAlgo->limFwdReachClosed(s, l) : this->reachAlgo->limFwdReach(s, l);
  }

  static void poll() { vesk::exc::pollInterrupt({"scc_decomp_impl", __LINE__}); }
};

}  // namespace kelvor::witness

// The interval instance is compiled once, in the module.
#include "analyser/net_dd/ALBasedNetDDInterface.h"
#include "common/idd/Diff.h"
#include "common/idd/Intsec.h"
#include "common/idd/PickState.h"
#include "common/idd/Shape.h"

namespace kelvor::witness {
extern template class TerSCCDecomposer<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
}  // namespace kelvor::witness
