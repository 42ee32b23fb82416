// Prepares the functions of reward entries for evaluation on the markings
// of a simulation: named functions substituted, place names bound to the
// model's place positions. Binding again changes nothing, so every user of
// an entry list may bind it.
#pragma once

#include <map>
#include <string>

#include "analyser/rewards/RewardMap.h"
#include "common/functions/Function.h"

namespace kelvor::simulation {

template <class Model>
void bindRewardEntries(Model& model, const kelvor::rewards::RewardEntries& entries) {
  if (entries.empty()) return;
  const std::map<std::string, unsigned> ids = model.netFunctions.placeIds();
  for (const auto& entry : entries)
    if (entry->reward != nullptr) model.netFunctions.bindPlaceIds(*entry->reward, ids);
}

}  // namespace kelvor::simulation
