/*
 * Writes reward entries as text. The guard and reward part sits in one shared helper, so that a
 * derived entry can put its own prefix in front of it.
 */
#include "analyser/rewards/RewardStructureEntry.h"

#include <ostream>

#include "common/exc/Exc.h"
#include "common/functions/Function.h"

namespace kelvor::rewards {

RewardStructureEntry::~RewardStructureEntry() = default;

// Callers test isTransitionReward() first, since a state reward throws here.
std::string RewardStructureEntry::getTrName() const {
  throw vesk::exc::Exc(vesk::exc::Exc::FileLine{"rewards/reward", 65}, "should not be called from base class");
}

void RewardStructureEntry::printBody(std::ostream& os) const {
  // A null guard or reward prints as nothing, so an entry with neither gives ": ;".
  if (guard.getRep() != nullptr) os << *guard.getRep();
  os << ": ";
  if (reward != nullptr) reward->print(os);
  os << ";";
}

void RewardStructureEntry::print(std::ostream& os) const { printBody(os); }

std::ostream& operator<<(std::ostream& os, const RewardStructureEntry& entry) {
  entry.print(os);
  return os;
}

}  // namespace kelvor::rewards
