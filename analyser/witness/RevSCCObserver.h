// Observer deciding reversibility: the decomposed set must be exactly one
// terminal component, so any second component or any dead or transient
// state settles the verdict.
#pragma once

#include <cstdint>

#include "analyser/witness/SCCObserver.h"

namespace kelvor::witness {

template <class NetDD>
class RevSCCObserver : public SCCObserver<NetDD> {
 public:
  using DD = typename NetDD::DD;

  bool onSCCFound(const DD&, SCCDecomposer<NetDD>&) override { return true; }
  bool onTermSCCFound(const DD&, SCCDecomposer<NetDD>&) override {
    ++termSCCNr;
    if (termSCCNr < 2) return true;
    reversible = false;
    return false;
  }
  bool onTrivialTermSCCsFound(const DD&, SCCDecomposer<NetDD>&) override {
    reversible = false;
    return false;
  }
  bool onTrivialSCCsFound(const DD&, SCCDecomposer<NetDD>&) override {
    reversible = false;
    return false;
  }

  bool reversible = true;
  uint32_t termSCCNr = 0;
};

}  // namespace kelvor::witness

// The interval instance is compiled once, in the module.
#include "analyser/net_dd/ALBasedNetDDInterface.h"

namespace kelvor::witness {
extern template class RevSCCObserver<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
}  // namespace kelvor::witness
