// Prepares the functions of reward entries for evaluation on the markings
// of a simulation: named functions substituted, place names bound to the
// model's place positions. Binding again changes nothing, so every user of
// an entry list may bind it.
#pragma once

#include "analyser/rewards/RewardMap.h"
#include "common/functions/Function.h"

namespace kelvor::simulation {

template <class Model>
void bindRewardEntries(Model& model, const kelvor::rewards::RewardEntries& entries) {
  for (const auto& entry : entries)
    if (entry->reward != nullptr) model.netFunctions.setPlaceIds(*entry->reward);
}

}  // namespace kelvor::simulation
