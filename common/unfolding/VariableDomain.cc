/*
 * Builds a variable's diagram as a union of intervals for an integer set, or as one upper bound
 * for the indices of a string set.
 */
#include "common/unfolding/VariableDomain.h"

#include "common/ds/IntSetRangeIterator.h"
#include "common/idd/Intsec.h"
#include "common/idd/Unio.h"

namespace vesk::unfolding {

using idd::Idd;

Idd makeIdd(uint32_t var, const ds::IntSet& set) {
  Idd result(Idd::EMPTY);
  for (ds::IntSetRangeIterator r(set); r(); ++r) {
    // The set {1, 2, 3, 7} gives the pieces 1..3 and 7..7.
    const Idd range = idd::intsec(Idd(Idd::GREATER_EQUAL, var, static_cast<uint32_t>(r.min())),
                                  Idd(Idd::LESS_EQUAL, var, static_cast<uint32_t>(r.max())));
    result = idd::unio(result, range);
  }
  return result;
}

Idd variableDomain(const colexpr::environment& env, const std::string& name, uint32_t var) {
  if (env.isIntVariable(name)) return makeIdd(var, env.getIntVarColorset(name));
  const auto n = env.getStringVarColorset(name).size();
  // Three strings have the indices 0 to 2, hence less than 3.
  return Idd(Idd::LESS, var, static_cast<uint32_t>(n));
}

}  // namespace vesk::unfolding
