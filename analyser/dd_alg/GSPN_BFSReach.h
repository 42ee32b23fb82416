// Breadth-first reachability in a net with immediate transitions: a
// vanishing marking (one that enables an immediate transition) fires only
// immediate transitions, never a stochastic one.
//
// Chain is the finite chain over a first reachability set: it supplies
// fireStates, firableStates, getVanishingStates, getReachableStates and the
// lists of stochastic and immediate transitions. Every round polls the
// Ctrl-C flag and the run-time limit.
#pragma once

#include "analyser/dd_alg/ReachAlgo.h"
#include "common/exc/Interrupt.h"

namespace kelvor::dd_alg {

template <class Chain>
class GSPN_BFSReach : public ReachAlgo<Chain> {
 public:
  using DD = typename ReachAlgo<Chain>::DD;

  GSPN_BFSReach(Chain& chain, uint32_t showIt) : ReachAlgo<Chain>(chain, showIt) {}

  DD fwdReach(const DD& s) override { return forward(s, nullptr); }
  DD limFwdReach(const DD& s, const DD& l) override { return forward(s, &l); }
  DD bwdReach(const DD& s) override { return backward(s, nullptr); }
  DD limBwdReach(const DD& s, const DD& l) override { return backward(s, &l); }

 private:
  Chain& chain() const { return this->netDD; }

  // Stochastic transitions fire from every tangible marking found so far,
  // immediate ones from every vanishing marking.
  DD forward(const DD& s, const DD* l) {
    const DD all(DD::ALL);
    const DD v = chain().getVanishingStates();
    DD r = s;
    DD previous;
    DD frontier = diff(s, v);
    while (!equal(r, previous)) {
      VESK_POLL_INTERRUPT();
      previous = r;
      r = unio(r, chain().fireStates(frontier, all, chain().getStochasticTransitions()));
      if (l != nullptr) r = intsec(r, *l);
      r = unio(r, chain().fireStates(intsec(r, v), all, chain().getImmediateTransitions()));
      if (l != nullptr) r = intsec(r, *l);
      frontier = diff(r, v);
    }
    return r;
  }

  // A stochastic predecessor counts only when it is tangible: a vanishing
  // marking never fires a stochastic transition.
  DD backward(const DD& s, const DD* l) {
    const DD rs = chain().getReachableStates();
    const DD v = chain().getVanishingStates();
    DD r = s;
    DD previous;
    while (!equal(r, previous)) {
      VESK_POLL_INTERRUPT();
      previous = r;
      DD pre = chain().firableStates(r, rs, chain().getImmediateTransitions());
      if (l != nullptr) pre = intsec(pre, *l);
      r = unio(r, pre);
      pre = diff(chain().firableStates(r, rs, chain().getStochasticTransitions()), v);
      if (l != nullptr) pre = intsec(pre, *l);
      r = unio(r, pre);
    }
    return r;
  }
};

}  // namespace kelvor::dd_alg
