// The coefficients of a linear form over place names, by diagram variable,
// for the partial-sum walks of both packages.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/dd/DDDictionary.h"

namespace vesk::dd {

struct LevelCoefficients {
  std::vector<int64_t> coef;  // one per variable, 0 where not read
  uint32_t minVar;            // varNr when nothing is read
  uint32_t maxVar;            // 0 when nothing is read
};

// Looks every name up in the dictionary, whose exception an unknown name
// raises; a name beyond the package's varNr variables raises too.
LevelCoefficients levelCoefficients(const DDDictionary& dict, uint32_t varNr,
                                    const std::map<std::string, int64_t>& byName);

}  // namespace vesk::dd
