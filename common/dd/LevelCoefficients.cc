/*
 * Spreads coefficients given by name over a vector indexed by variable and records the lowest and
 * highest index met.
 */
#include "common/dd/LevelCoefficients.h"

#include <algorithm>

#include "common/exc/Exc.h"

namespace vesk::dd {

LevelCoefficients levelCoefficients(const DDDictionary& dict, uint32_t varNr,
                                    const std::map<std::string, int64_t>& byName) {
  LevelCoefficients r{std::vector<int64_t>(varNr, 0), varNr, 0};
  for (const auto& [name, c] : byName) {
    const uint32_t v = dict.getVar(name);
    if (v >= varNr)
      throw vesk::exc::Exc(VESK_HERE, "abstract: the variable '" + name + "' has no level in the diagrams");
    r.coef[v] = c;
    // A coefficient of 0 still widens the range. Names at 3 and 1 give 1 and 3.
    r.minVar = std::min(r.minVar, v);
    r.maxVar = std::max(r.maxVar, v);
  }
  return r;
}

}  // namespace vesk::dd
