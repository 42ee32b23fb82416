/*
 * Reduces the expression and prints the reduced tree, both under env's current bindings, so
 * callers bind the variables before the call.
 */
#include "common/unfolding/MultiplicityText.h"

#include "common/colexpr/ColorResolvingPrinter.h"
#include "common/colexpr/Reduction.h"
#include "common/colexpr/TreeWalks.h"
#include "common/unfolding/ResolutionScope.h"

namespace vesk::unfolding {

std::string multiplicityText(const colexpr::colexpr_node& multiplicity, colexpr::environment& env,
                             bool resolveConstants, const std::string& suffix) {
  // Held until the function returns, so that the reduction and the printing run under the same
  // resolution setting.
  ResolutionScope scope(env, resolveConstants);
  const colexpr::colexpr_node value = colexpr::reduce(multiplicity, env);
  colexpr::stringBuilderWithColorResolution printer(env, suffix);
  misc::visitor_complete_tree<colexpr::stringBuilderWithColorResolution> walk(printer);
  walk.visit_(value);
  return printer.str();
}

}  // namespace vesk::unfolding
