// The diagram of the values a binding variable may take: its level limited
// to the variable's colour set, every other level unrestricted. Integer
// variables take their colours, string variables the indices of theirs.
#pragma once

#include <cstdint>
#include <string>

#include "common/colexpr/Environment.h"
#include "common/ds/IntSet.h"
#include "common/idd/Idd.h"

namespace vesk::unfolding {

// Level var limited to the members of set; the empty set gives the empty
// diagram.
idd::Idd makeIdd(uint32_t var, const ds::IntSet& set);

// The domain of the variable name at level var. A name that is no variable
// of an integer or string colour set raises the environment's error.
idd::Idd variableDomain(const colexpr::environment& env, const std::string& name, uint32_t var);

}  // namespace vesk::unfolding
