// The steps of the stochastic analyses that this build does not have yet.
// Each stands where the step runs, so that everything printed before it
// still appears and nothing after it can pass for a result.
#pragma once

#include <string>

namespace kelvor::process {

// Throws vesk::exc::Exc "not available yet: --<request>"; the request is
// the option that asked, with "=<id>" for a choice.
[[noreturn]] void notAvailableYet(const std::string& request);

}  // namespace kelvor::process
