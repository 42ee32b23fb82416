/*
 * Puts the transition's name in brackets before the body it shares with state rewards.
 */
#include "analyser/rewards/TransitionRewardStructureEntry.h"

#include <ostream>

namespace kelvor::rewards {

void TransitionRewardStructureEntry::print(std::ostream& os) const {
  os << "[" << trName_ << "] ";
  printBody(os);
}

}  // namespace kelvor::rewards
