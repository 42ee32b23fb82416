// A decomposition of a set of states into components, reported piece by
// piece to the registered observers.
#pragma once

#include "analyser/dd_alg/ReachAlgo.h"
#include "analyser/witness/SCCObserver.h"

namespace kelvor::witness {

template <class NetDD>
class SCCDecomposer {
 public:
  using DD = typename NetDD::DD;

  // Observers are not owned and must outlive decompose.
  virtual void registerObserver(SCCObserver<NetDD>* o) = 0;
  virtual void unRegisterObserver(SCCObserver<NetDD>* o) = 0;
  virtual kelvor::dd_alg::ReachAlgo<NetDD>* getReachAlgo() const = 0;
  // closed: states is closed under the paths between its markings (the
  // reachable set, or it without dead markings), which lets the limited
  // searches inside it take their shortcuts (ReachAlgo::limFwdReachClosed).
  virtual void decompose(const DD& states, kelvor::dd_alg::ReachAlgo<NetDD>& algo, bool closed) = 0;
  virtual ~SCCDecomposer() = default;
};

}  // namespace kelvor::witness
