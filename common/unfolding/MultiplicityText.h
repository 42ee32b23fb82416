// The plain text of a multiplicity: reduced under the current bindings with
// the given constant resolution, then printed with colours resolved.
#pragma once

#include <string>

#include "common/colexpr/ColexprNode.h"
#include "common/colexpr/Environment.h"

namespace vesk::unfolding {

// `suffix` is appended to the names that are neither variables nor
// registered functions (place names in arc weights); it may be empty.
std::string multiplicityText(const colexpr::colexpr_node& multiplicity, colexpr::environment& env,
                             bool resolveConstants, const std::string& suffix);

}  // namespace vesk::unfolding
