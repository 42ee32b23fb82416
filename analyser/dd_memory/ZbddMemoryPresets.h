// The seven memory presets of the zero-suppressed package offered by
// memory-dd; the preset "3" is the default.
#pragma once

#include <memory>

#include "analyser/dd_memory/DDInitParams.h"
#include "analyser/options/OneOfOption.h"
#include "common/zbdd/ZbddInit.h"

namespace kelvor::dd_memory {

using ZbddMemoryOption = kelvor::options::OneOfOption<std::shared_ptr<DDInitParams<vesk::zbdd::Zbdd>>, false>;

// Adds the presets "0" ("small") to "6" ("xxxxlarge") in this order.
void addZbddMemoryPresets(ZbddMemoryOption& option);

}  // namespace kelvor::dd_memory
