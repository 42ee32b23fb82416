/*
 * Walks every guard into one shared dependency structure, then rewrites the caller's list as that
 * structure's linear order followed by the names it did not place.
 */
#include "common/colexpr/VariableOrdering.h"

#include <set>

#include "common/colexpr/GuardDependencies.h"
#include "common/exc/LogIt.h"

namespace vesk::colexpr {

variable_ordering::variable_ordering(const std::vector<misc::colexpr_expression>& guards, const environment& env,
                                     std::vector<std::string>& variables) {
  dependency_structure structure;
  for (const misc::colexpr_expression& guard : guards) {
    if (aux::loglevel() > 3)
      aux::logIt(aux::logDEBUG1, true) << "variable_ordering::guard: " << guard.root().toString();
    guard_dependencies_generator op(env, structure);
    misc::visitor_complete_tree<guard_dependencies_generator> walk(op);
    walk.visit_(guard.root());
  }
  // Taken before the clear; the set sorts and drops duplicates. Given c, a, b, a and a linear
  // order of b, d, the result is b, d, a, c.
  std::set<std::string> rest(variables.begin(), variables.end());
  variables.clear();
  for (const std::string& name : structure.lin()) {
    rest.erase(name);
    variables.push_back(name);
  }
  variables.insert(variables.end(), rest.begin(), rest.end());
}

}  // namespace vesk::colexpr
