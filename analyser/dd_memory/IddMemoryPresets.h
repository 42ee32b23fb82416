// The seven memory presets of the interval package offered by memory-dd;
// the preset "3" is the default.
#pragma once

#include <memory>

#include "analyser/dd_memory/DDInitParams.h"
#include "analyser/options/OneOfOption.h"
#include "common/idd/IDDInit.h"

namespace kelvor::dd_memory {

using IddMemoryOption = kelvor::options::OneOfOption<std::shared_ptr<DDInitParams<vesk::idd::Idd>>, false>;

// Adds the presets "0" ("small") to "6" ("xxxxlarge") in this order.
void addIddMemoryPresets(IddMemoryOption& option);

}  // namespace kelvor::dd_memory
