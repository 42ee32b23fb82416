// Identifiers that name a function of the environment's registry: named
// constants and enumeration elements.
#pragma once

#include <string>

#include "common/colexpr/Environment.h"

namespace vesk::colexpr {

// The registered function of the name, or null.
const functions::Function* namedFunction(const environment& env, const std::string& name);

// The function computed on its own fresh argument, truncated toward zero;
// vesk::functions::DomainErrorException when that is no 32-bit integer.
int namedValue(const functions::Function& function);

}  // namespace vesk::colexpr
