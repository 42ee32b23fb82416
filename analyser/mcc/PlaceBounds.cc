#include "analyser/mcc/PlaceBounds.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/auxi/TextHelpers.h"
#include "common/dd/DDDictionary.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/AbstractFunctionBuilder.h"
#include "common/idd/Idd.h"
#include "common/idd/MaxState.h"
#include "common/idd/MaxVals.h"
#include "common/longint/LongInt.h"
#include "common/zbdd/Queries.h"
#include "common/zbdd/Zbdd.h"

namespace kelvor::mcc {

namespace {

const std::string kPrefix = "place_bound(";

std::set<std::string>& computed() {
  static std::set<std::string> names;
  return names;
}

// The largest token sum of the masked places over one marking, in full: a
// sum may well exceed 32 bits.
template <class DD>
double maxSum(const DD& rs, const std::vector<bool>& mask) {
  return std::stod(getMaxState(rs, mask).toString(false));
}

// The largest token count of the place of variable var, from the maxima.
double placeMax(const vesk::idd::Idd& rs, const std::vector<uint32_t>& maxVals, uint32_t var) {
  const uint32_t max = maxVals.at(var);
  if (max != UINT32_MAX) return static_cast<double>(max);
  // All ones is no count but "unbounded": ask the exact way, which reports
  // an unbounded place.
  std::vector<bool> mask(vesk::idd::Idd::getVarNr(), false);
  mask.at(var) = true;
  return maxSum(rs, mask);
}

double placeMax(const vesk::zbdd::Zbdd&, const std::vector<bool>& maxVals, uint32_t var) {
  return maxVals.at(var) ? 1 : 0;
}

}  // namespace

bool isPlaceBoundName(const std::string& name) { return name.compare(0, kPrefix.size(), kPrefix) == 0; }

bool placeBoundComputed(const std::string& name) { return computed().count(name) > 0; }

template <class DD>
void computePlacesBounds(const DD& rs, vesk::functions::AbstractFunctionBuilder& builder) {
  vesk::functions::FunctionRegistry& registry = vesk::functions::fReg();
  std::vector<std::pair<std::string, double>> bounds;
  // Computed at the first single-place bound, if any.
  std::optional<decltype(getMaxVals(rs))> maxVals;
  for (const auto& [name, entry] : registry) {
    std::vector<std::string> pieces;
    vesk::aux::tokenize(name, pieces, "(,)");
    if (pieces.size() < 2 || pieces[0] != "place_bound" || !isPlaceBoundName(name)) continue;
    const vesk::dd::DDDictionary& dict = *DD::getDDDicitonary();
    double bound = 0;
    if (pieces.size() == 2) {
      if (!maxVals) maxVals = getMaxVals(rs);
      bound = placeMax(rs, *maxVals, dict.getVar(pieces[1]));
    } else {
      std::vector<bool> mask(DD::getVarNr(), false);
      for (size_t i = 1; i < pieces.size(); ++i) mask.at(dict.getVar(pieces[i])) = true;
      bound = maxSum(rs, mask);
    }
    bounds.emplace_back(name, bound);
  }
  // Replaced after the walk, so that the walk never sees a changed map.
  for (const auto& [name, bound] : bounds) {
    registry.registerFunction(name, builder.createConstantFunction(bound), {});
    computed().insert(name);
  }
}

template void computePlacesBounds<vesk::idd::Idd>(const vesk::idd::Idd&, vesk::functions::AbstractFunctionBuilder&);
template void computePlacesBounds<vesk::zbdd::Zbdd>(const vesk::zbdd::Zbdd&, vesk::functions::AbstractFunctionBuilder&);

}  // namespace kelvor::mcc
