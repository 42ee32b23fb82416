// The default guard engine of the unfolder: the bindings of a list of
// variables that satisfy every guard (or, negated, none of them) as one
// Interval Decision Diagram, handed out path by path in lexicographic order
// of the ordered variables (the first most significant, values ascending).
// Variable i is level i; an integer variable takes its colours, a string
// variable the indices of its colours in the set's order.
//
// The process has one decision-diagram package: the constructor sets it up
// afresh with this representation's dictionary (every diagram made before
// becomes void) and the destructor shuts it down, so one representation
// exists at a time and nothing of the package outlives it. The constructor
// reorders varNames in place and assigns env.variablePositions, which stays
// set afterwards. Guards, environment and names belong to the caller and
// must outlive the representation.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/colexpr/Environment.h"
#include "common/colexpr/Expression.h"
#include "common/colexpr/VariableOrdering.h"
#include "common/dd/BasicDictionary.h"
#include "common/idd/Idd.h"
#include "common/unfolding/IddPathIterator.h"

namespace vesk::unfolding {

class idd_guard_representation {
 public:
  idd_guard_representation(std::vector<misc::expression<colexpr::colexpr_node>>& guards, colexpr::environment& env,
                           std::vector<std::string>& varNames, bool negate);
  idd_guard_representation(const idd_guard_representation&) = delete;
  idd_guard_representation& operator=(const idd_guard_representation&) = delete;
  ~idd_guard_representation();

  // False when there is nothing to enumerate.
  bool hasSolutions() const;
  // The variables in the order of the positions.
  const std::vector<std::string>& variableNames() const { return varNames; }
  // The next solution (this representation, its values changed), or null
  // from the end on.
  idd_guard_representation* next();
  // The current solution's value of a variable: the integer colour, or the
  // index into the string colour set. A name that is no variable of the
  // representation, or a call without a current solution, raises
  // vesk::exc::Exc.
  int getValue(const std::string& name) const;

  // The number of solutions next() hands out, rounded down to a double.
  double solutionCount() const;

  // The set of solutions, for measurements.
  const idd::Idd& getSolutions() const { return solutions; }

 private:
  std::shared_ptr<dd::BasicDictionary> dictionary;
  std::vector<misc::expression<colexpr::colexpr_node>>& guards;
  colexpr::environment& env;
  std::vector<std::string>& varNames;
  idd::Idd solutions{idd::Idd::ALL};
  int guardCount = 0;
  bool negate;
  bool started = false;
  idd_path_iterator iterator;
  std::map<std::string, int> positions;
  colexpr::variable_ordering ordering;

  void build_();
};

}  // namespace vesk::unfolding
