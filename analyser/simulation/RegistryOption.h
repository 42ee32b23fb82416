// An option of the global registry read by name where a worker needs it:
// unset when there is no registry, no such option, or one of another kind.
#pragma once

#include "analyser/options/BasicOption.h"
#include "analyser/options/OptionsRegistry.h"
#include "common/exc/Exc.h"

namespace kelvor::simulation {

template <class T>
bool readRegistryOption(const char* name, T& out) {
  kelvor::options::Option* o = nullptr;
  try {
    o = kelvor::options::oReg()->getOption(name);
  } catch (const vesk::exc::Exc&) {
    return false;
  }
  const auto* b = dynamic_cast<const kelvor::options::BasicOption<T>*>(o);
  if (b == nullptr || !b->hasValue()) return false;
  out = b->getValue();
  return true;
}

}  // namespace kelvor::simulation
