// Small pieces the checker's sources share: the reading of unbounded
// bounds, option values, and putting the chain's absorbing states back.
#pragma once

#include <limits>
#include <string>

#include "analyser/ctmc/chain/FiniteCTMCModel.h"
#include "analyser/options/BasicOption.h"
#include "analyser/options/OptionsRegistry.h"
#include "common/idd/Idd.h"

namespace kelvor::csl::detail {

// An upper bound of +infinity or the largest double is no bound.
inline bool infinite(double t) {
  return t == std::numeric_limits<double>::infinity() || t == std::numeric_limits<double>::max();
}

template <class T>
T optionValue(const std::string& name) {
  return kelvor::options::oReg()->getOptionValue<kelvor::options::BasicOption<T>>(name);
}

// Puts the chain's absorbing states back: an untimed until or a next leaves
// its own in the chain, and a later solver that sets none would use them.
class KeepAbsorbing {
 public:
  explicit KeepAbsorbing(kelvor::ctmc::FiniteCTMCModel& chain)
      : chain_(chain), saved_(chain.absorbingStates), assigned_(chain.absorbingStatesAssigned) {}
  KeepAbsorbing(const KeepAbsorbing&) = delete;
  KeepAbsorbing& operator=(const KeepAbsorbing&) = delete;
  ~KeepAbsorbing() {
    chain_.setAbsorbingStates(saved_);
    chain_.absorbingStatesAssigned = assigned_;
  }

 private:
  kelvor::ctmc::FiniteCTMCModel& chain_;
  vesk::idd::Idd saved_;
  bool assigned_;
};

}  // namespace kelvor::csl::detail
