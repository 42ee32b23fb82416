// Observer bookkeeping of the decompositions: reports go to the observers
// still listening, and the decomposition stops once none is left.
#pragma once

#include <set>

#include "analyser/witness/SCCDecomposer.h"

namespace kelvor::witness {

template <class NetDD>
class BaseSCCDecomposer : public SCCDecomposer<NetDD> {
 public:
  using DD = typename NetDD::DD;
  enum SCCType { SCC = 0, TRIVIAL_SCCS = 1, TERM_SCC = 2, TRIVIAL_TERM_SCCS = 3 };
  // Raised when no observer listens any more; never leaves decompose.
  struct StopRecursion {};

  void registerObserver(SCCObserver<NetDD>* o) override { registeredObservers.insert(o); }
  void unRegisterObserver(SCCObserver<NetDD>* o) override { registeredObservers.erase(o); }
  kelvor::dd_alg::ReachAlgo<NetDD>* getReachAlgo() const override { return reachAlgo; }

  void decompose(const DD& states, kelvor::dd_alg::ReachAlgo<NetDD>& algo, bool closed) override {
    if (registeredObservers.empty()) return;
    reachAlgo = &algo;
    closedStates = closed;
    netDD = &algo.getNetDD();
    activeObservers = registeredObservers;
    try {
      decompose_(states);
    } catch (const StopRecursion&) {
    }
  }

  // Reports a piece to every listening observer.
  void foundSCC(const DD& set, SCCType kind) {
    for (auto it = activeObservers.begin(); it != activeObservers.end();) {
      SCCObserver<NetDD>* o = *it;
      bool more = true;
      switch (kind) {
        case SCC: more = o->onSCCFound(set, *this); break;
        case TRIVIAL_SCCS: more = o->onTrivialSCCsFound(set, *this); break;
        case TERM_SCC: more = o->onTermSCCFound(set, *this); break;
        case TRIVIAL_TERM_SCCS: more = o->onTrivialTermSCCsFound(set, *this); break;
      }
      it = more ? std::next(it) : activeObservers.erase(it);
    }
    if (activeObservers.empty()) throw StopRecursion();
  }

 protected:
  virtual void decompose_(const DD& states) = 0;

  std::set<SCCObserver<NetDD>*> registeredObservers;
  std::set<SCCObserver<NetDD>*> activeObservers;
  kelvor::dd_alg::ReachAlgo<NetDD>* reachAlgo = nullptr;
  bool closedStates = false;
  NetDD* netDD = nullptr;
};

}  // namespace kelvor::witness

// The interval instance is compiled once, in the module.
#include "analyser/net_dd/ALBasedNetDDInterface.h"

namespace kelvor::witness {
extern template class BaseSCCDecomposer<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
}  // namespace kelvor::witness
