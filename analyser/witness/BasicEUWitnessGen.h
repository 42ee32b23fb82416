// Witness of E[phi U psi]: a shortest path from the start states through
// phi-states to a psi-state. Breadth-first layers forward, then a backward
// walk over the layers that takes one transition per step.
#pragma once

#include <deque>

#include "analyser/dd_alg/ReachAlgo.h"
#include "analyser/witness/EXWitnessGen.h"
#include "analyser/witness/Witness.h"
#include "common/exc/Interrupt.h"

namespace kelvor::witness {

template <class NetDD, class T>
class BasicEUWitnessGen {
 public:
  using DD = typename NetDD::DD;

  BasicEUWitnessGen(kelvor::dd_alg::ReachAlgo<NetDD>& algo, const DD& start, const DD& phi, const DD& psi)
      : netDD(&algo.getNetDD()), startStates(start), phiStates(phi), psiStates(psi), exGen(algo.getNetDD()) {}
  BasicEUWitnessGen(const BasicEUWitnessGen&) = delete;
  BasicEUWitnessGen& operator=(const BasicEUWitnessGen&) = delete;

  // The psi-states reached by a shortest path.
  virtual DD checkEU() {
    if (!euChecked) {
      euChecked = true;
      reachedPsi = intsec(startStates, psiStates);
      if (empty(reachedPsi)) {
        DD f = intsec(startStates, phiStates);
        DD visited;
        while (!empty(f)) {
          VESK_POLL_INTERRUPT();
          layers.push_back(f);
          visited = unio(visited, f);
          const DD b = netDD->img(f);
          reachedPsi = intsec(b, psiStates);
          if (!empty(reachedPsi)) break;
          f = diff(intsec(b, phiStates), visited);
        }
        if (empty(reachedPsi))
          layers.clear();
        else
          exGen.setLimit(phiStates);
      }
    }
    return reachedPsi;
  }

  // Walks the layers back from targets; returns the start states from
  // which the witness's steps lead into targets.
  virtual DD genWitness(const DD& targets) {
    if (witnessGenerated) return witnessStart;
    witnessGenerated = true;
    if (!euChecked) checkEU();
    if (layers.empty() || empty(targets)) return witnessStart;
    witnessStart = targets;
    while (!layers.empty()) {
      const DD layer = layers.back();
      layers.pop_back();
      witnessStart = exGen.checkEX(witnessStart, layer);
      witness.prepend(exGen.getStepWitness());
    }
    return witnessStart;
  }

  virtual const Witness<T>& getWitness() {
    if (!euChecked) checkEU();
    if (!witnessGenerated && !empty(reachedPsi)) genWitness(reachedPsi);
    return witness;
  }

  virtual ~BasicEUWitnessGen() = default;

 private:
  NetDD* netDD;
  DD startStates;
  DD phiStates;
  DD psiStates;
  DD reachedPsi;
  DD witnessStart;
  EXWitnessGen<NetDD, T> exGen;
  std::deque<DD> layers;
  Witness<T> witness;
  bool euChecked = false;
  bool witnessGenerated = false;
};

}  // namespace kelvor::witness

// The interval instance is compiled once, in the module.
#include "analyser/net_dd/ALBasedNetDDInterface.h"
#include "common/idd/Diff.h"
#include "common/idd/Intsec.h"
#include "common/idd/Unio.h"

namespace kelvor::witness {
extern template class BasicEUWitnessGen<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>,
                                        const kelvor::ptnet::Trans*>;
}  // namespace kelvor::witness
