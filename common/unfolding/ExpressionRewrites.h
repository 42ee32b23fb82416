// The two rewrites every marking, arc inscription and guard gets before it
// is typed or evaluated: colour-function calls put in, then `all`, `auto`
// and product variables expanded into auxiliary variables.
#pragma once

#include <string>

#include "common/colexpr/Environment.h"
#include "common/colexpr/TreeWalks.h"

namespace vesk::unfolding {

void substituteColorFunctions(misc::colexpr_expression& e, colexpr::environment& env);

// `colorset` is the set the expression's values belong to; empty for a
// guard. The auxiliary variables stay registered in `env`.
void flatExpression(misc::colexpr_expression& e, const std::string& colorset, colexpr::environment& env);

}  // namespace vesk::unfolding
