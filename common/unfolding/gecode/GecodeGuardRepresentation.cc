#include "common/unfolding/gecode/GecodeGuardRepresentation.h"

#include <cstdint>
#include <map>
#include <utility>

#include "common/colexpr/TreeWalks.h"
#include "common/unfolding/gecode/GecodeConstraint.h"

namespace vesk::unfolding {

gecode_guard_representation::gecode_guard_representation(
    std::vector<misc::expression<colexpr::colexpr_node>>& guardList, colexpr::environment parameter,
    std::vector<std::string>& varNames, bool negated)
    : guards(guardList), ordering(guards, parameter, varNames), space(parameter, varNames), negate(negated) {
  std::map<std::string, uint32_t> positions;
  for (std::size_t n = 0; n < varNames.size(); ++n) {
    const std::string& name = varNames[n];
    positions[name] = static_cast<uint32_t>(n);
    try {
      env.registerVariable(name, parameter.getVarColorsetName(name));
    } catch (...) {
      // A name taken twice keeps its first colour set; nothing else fails.
    }
  }
  parameter.variablePositions = positions;
  env.variablePositions = std::move(positions);

  using walk = misc::visitor_complete_tree<col_expr_gecode_constraint_generator>;
  for (const auto& guard : guards) {
    const misc::expression<colexpr::colexpr_node> copy(guard);
    colexpr::evalColExpr<walk>(copy, parameter, space).post(space, negate);
    ++guardCount;
  }
  engine = std::make_shared<Gecode::DFS<solution_type>>(&space);
}

gecode_guard_representation::solution_type* gecode_guard_representation::next() { return engine->next(); }

}  // namespace vesk::unfolding
