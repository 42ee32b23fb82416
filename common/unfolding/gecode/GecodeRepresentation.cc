/*
 * Sets up the solver variables of a space, gives the search its copies and finds variables by
 * name. The constructor fills vars, names and positions under the same index, and the lookups rely
 * on that. Copies made through copy() take over names and positions and update the variable array.
 */
#include "common/unfolding/gecode/GecodeRepresentation.h"

#include <utility>

#include "common/colexpr/Environment.h"
#include "common/ds/IntSetRangeIterator.h"
#include "common/exc/Exc.h"

namespace vesk::unfolding {

template <class Env>
gecode_representation<Env>::gecode_representation(Env& env, std::vector<std::string> varNames)
    : vars(*this, static_cast<int>(varNames.size())), names(std::move(varNames)) {
  // An empty colour set does not end the loop, so every variable is still initialised and every
  // name gets its position before the space fails.
  bool empty = false;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!createIntSet(vars[static_cast<int>(i)], env.getIntVarColorset(names[i]))) empty = true;
    // A name listed twice maps to its last index: for x, y, x the position of x is 2.
    positions[names[i]] = static_cast<int>(i);
  }
  if (empty) {
    fail();
    return;
  }
  // The solver wants at least one variable to branch on.
  if (vars.size() > 0) Gecode::branch(*this, vars, Gecode::INT_VAR_NONE(), Gecode::INT_VAL_MIN());
}

template <class Env>
gecode_representation<Env>::gecode_representation(gecode_representation& other)
    : Gecode::Space(other), names(other.names), positions(other.positions) {
  // The base class copies propagators and branchers but not this array; without the update the
  // copy would have no variables of its own.
  vars.update(*this, other.vars);
}

template <class Env>
Gecode::Space* gecode_representation<Env>::copy() {
  return new gecode_representation(*this);
}

template <class Env>
const Gecode::IntVar& gecode_representation<Env>::variable(const std::string& name) const {
  auto it = positions.find(name);
  if (it == positions.end()) throw exc::Exc(VESK_HERE, "unknown variable in gecode_representation <" + name + ">\n");
  return vars[it->second];
}

template <class Env>
int gecode_representation<Env>::getValue(const std::string& name) const {
  // val() throws for a variable that is not yet assigned, so this is meant for solutions, not for
  // the root space.
  return variable(name).val();
}

template <class Env>
bool gecode_representation<Env>::createIntSet(Gecode::IntVar& var, const ds::IntSet& set) {
  ds::IntSetRangeIterator ranges(set);
  const Gecode::IntSet domain(ranges);
  if (domain.size() == 0) {
    var = Gecode::IntVar(*this, 0, 0);
    return false;
  }
  var = Gecode::IntVar(*this, domain);
  return true;
}

// The member templates are defined in this file, so a further environment type needs its own
// instantiation here.
template class gecode_representation<colexpr::environment>;

}  // namespace vesk::unfolding
