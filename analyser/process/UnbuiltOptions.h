// The stochastic options whose analyses are not built yet. They are
// registered (the help lists them) but a run that gives one is refused with
// one message instead of ignoring it. The stochastic driver takes each off
// the table as it builds its analysis.
#pragma once

#include <string_view>
#include <vector>

#include "analyser/options/Option.h"
#include "analyser/options/OptionsRegistry.h"

namespace kelvor::process {

const std::vector<std::string_view>& unbuiltStochasticOptions();

// The first option of the table that the command line gives, or null.
const kelvor::options::Option* firstUnbuiltRequest(const kelvor::options::OptionsRegistry& registry);

// Throws "the stochastic analyses are not supported yet: --<name>".
[[noreturn]] void refuseUnbuilt(const kelvor::options::Option& option);

}  // namespace kelvor::process
