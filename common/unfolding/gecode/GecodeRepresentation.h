// The solver space of the constraint-solver guard engine: one integer
// variable per binding variable, in position order, whose domain is the
// variable's integer colour set, and a branching that assigns the first
// unassigned variable its smallest value first. A solution handed out by
// the search is a copy of it with every variable assigned.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <gecode/int.hh>
#include <gecode/kernel.hh>

#include "common/ds/IntSet.h"

namespace vesk::unfolding {

template <class Env>
class gecode_representation : public Gecode::Space {
 public:
  // Raises the environment's error for a variable without an integer
  // colour set.
  gecode_representation(Env& env, std::vector<std::string> names);
  gecode_representation(gecode_representation& other);

  Gecode::Space* copy() override;

  // The assigned value of a binding variable of a solution.
  int getValue(const std::string& name) const;
  // The solver variable of a binding variable.
  const Gecode::IntVar& variable(const std::string& name) const;

  Gecode::IntVarArray vars;
  std::vector<std::string> names;
  std::map<std::string, int> positions;

 private:
  // Makes var a new variable of this space with exactly the set's values.
  // False for an empty set: the solver has no empty domains, so var gets a
  // placeholder and the constructor fails the space, as no binding exists.
  bool createIntSet(Gecode::IntVar& var, const ds::IntSet& set);
};

}  // namespace vesk::unfolding
