// One backward step of a witness: from a set of states, the transition of
// lowest position in the transition ordering that leads into it from a
// given layer, or a stay step in a dead state of the limit set.
#pragma once

#include <cstdint>

#include "analyser/witness/Witness.h"
#include "common/exc/Interrupt.h"

namespace kelvor::witness {

template <class NetDD, class T>
class EXWitnessGen {
 public:
  using DD = typename NetDD::DD;

  explicit EXWitnessGen(const NetDD& netDD)
      : netDD(&netDD), trOrder(&netDD.getTrOrder()), trNr(static_cast<uint32_t>(netDD.getTrOrder().size())) {
    stepWitness.setStep(nullptr);
  }

  // Stay steps become possible in the dead states of set.
  void setLimit(const DD& set) {
    const DD dead = netDD->isRSAssigned() ? netDD->getReachableDeadStates() : netDD->getPotDeadStates();
    limitStates = intsec(dead, set);
    hasLimit = true;
  }

  // The states of layer from which the chosen step leads into current; the
  // step is in getStepWitness(). Empty, with an empty step, when none does.
  DD checkEX(const DD& current, const DD& layer) {
    stepWitness.setStep(nullptr);
    if (empty(layer) || empty(current)) return DD();
    if (hasLimit) {
      DD x = intsec(current, intsec(limitStates, layer));
      if (!empty(x)) return x;
    }
    for (uint32_t i = 0; i < trNr; ++i) {
      const auto& d = netDD->getTrDetails(i);
      if (d.multiplicity == 0 || d.al->size() == 0) continue;
      VESK_POLL_INTERRUPT();
      DD x = intsec(layer, fireAL(current, d.revAl));
      if (!empty(x)) {
        stepWitness.setStep((*trOrder)[i]);
        return x;
      }
    }
    return DD();
  }

  const Witness<T>& getStepWitness() const { return stepWitness; }

 private:
  const NetDD* netDD;
  const typename NetDD::TransOrdering* trOrder;
  uint32_t trNr;
  bool hasLimit = false;
  DD limitStates;
  Witness<T> stepWitness;
};

}  // namespace kelvor::witness

// The interval instance is compiled once, in the module.
#include "analyser/net_dd/ALBasedNetDDInterface.h"
#include "common/idd/FireAL.h"
#include "common/idd/Intsec.h"

namespace kelvor::witness {
extern template class EXWitnessGen<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>,
                                   const kelvor::ptnet::Trans*>;
}  // namespace kelvor::witness
