// The guard engine over a constraint solver: every binding variable is a
// solver variable over its integer colour set, every guard (negated for a
// negated representation) a posted constraint, and a depth-first search
// hands out the bindings in lexicographic order of the positions, values
// ascending, as the decision-diagram engine does. It keeps its own copies of
// the environment and the guards and touches no process-wide state, so
// several may exist at once. Integer colour sets only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gecode/search.hh>

#include "common/colexpr/Environment.h"
#include "common/colexpr/Expression.h"
#include "common/colexpr/VariableOrdering.h"
#include "common/unfolding/gecode/GecodeRepresentation.h"

namespace vesk::unfolding {

class gecode_guard_representation {
 public:
  using solution_type = gecode_representation<colexpr::environment>;

  // Reorders varNames in place into the order of the positions.
  gecode_guard_representation(std::vector<misc::expression<colexpr::colexpr_node>>& guards, colexpr::environment env,
                              std::vector<std::string>& varNames, bool negate);
  gecode_guard_representation(const gecode_guard_representation&) = delete;
  gecode_guard_representation& operator=(const gecode_guard_representation&) = delete;

  // False without a posted guard: a negated representation then has no
  // solution, yet its search would hand out every binding.
  bool hasSolutions() const { return guardCount != 0; }
  // In name order, not in position order.
  std::vector<std::string> variableNames() const { return env.varNames(); }
  // The next solution, owned by the caller, or null once the search is
  // exhausted. Ctrl-C and the run-time limit raise their errors.
  solution_type* next();

 private:
  std::vector<misc::expression<colexpr::colexpr_node>> guards;
  colexpr::environment env;
  colexpr::variable_ordering ordering;
  solution_type space;
  // Polls Ctrl-C and the run-time limit while the search goes from one
  // solution to the next, which may take many failures.
  std::unique_ptr<Gecode::Search::Stop> stop;
  std::shared_ptr<Gecode::DFS<solution_type>> engine;
  int guardCount = 0;
  bool negate;
};

}  // namespace vesk::unfolding
