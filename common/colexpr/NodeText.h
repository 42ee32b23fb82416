// The text form of a node for messages and log lines, which must not fail
// themselves.
#pragma once

#include <string>

#include "common/colexpr/ColexprNode.h"

namespace vesk::colexpr {

// The text form, or the kind's printed name where the printer has no form.
std::string printable(const colexpr_node& node);

}  // namespace vesk::colexpr
