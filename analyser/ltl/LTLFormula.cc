/*
 * Numbers variable names through one function-local map that lives as long as the process.
 */
#include "analyser/ltl/LTLFormula.h"

#include <map>

namespace kelvor::ltl {

unsigned generateVariableId(const std::string& name) {
  static std::map<std::string, unsigned> ids;
  // The size is read before the insertion, so the names a, b, a give 0, 1, 0.
  const auto [it, added] = ids.emplace(name, static_cast<unsigned>(ids.size()));
  return it->second;
}

}  // namespace kelvor::ltl
