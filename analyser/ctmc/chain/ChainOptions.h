// The options the chain's operations read. Without a registry they read as
// unset; an option the registry lacks raises vesk::exc::Exc.
#pragma once

#include <string>

#include "analyser/options/BasicOption.h"
#include "analyser/options/OptionsRegistry.h"

namespace kelvor::ctmc {

inline bool boolOption(const char* name) {
  auto* reg = kelvor::options::oReg();
  if (reg == nullptr || !reg->hasOptionValue(name)) return false;
  return reg->getOptionValue<kelvor::options::BasicOption<bool>>(name);
}

// Empty when unset.
inline std::string stringOption(const char* name) {
  auto* reg = kelvor::options::oReg();
  if (reg == nullptr || !reg->hasOptionValue(name)) return std::string();
  return reg->getOptionValue<kelvor::options::BasicOption<std::string>>(name);
}

}  // namespace kelvor::ctmc
