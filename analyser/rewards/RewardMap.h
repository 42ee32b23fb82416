// The reward structures of a run by name, in byte-wise name order; each is
// the list of its entries in the order they were defined.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analyser/rewards/RewardStructureEntry.h"

namespace kelvor::rewards {

using RewardEntries = std::vector<std::shared_ptr<RewardStructureEntry>>;
using RewardMap = std::map<std::string, std::shared_ptr<RewardEntries>>;

}  // namespace kelvor::rewards
