// An impulse reward: earned once per firing of the named transition while
// the guard holds.
#pragma once

#include <string>
#include <utility>

#include "analyser/rewards/RewardStructureEntry.h"

namespace kelvor::rewards {

class TransitionRewardStructureEntry : public RewardStructureEntry {
 public:
  TransitionRewardStructureEntry(const vesk::il::ILFormula& guard, vesk::functions::Function* reward,
                                 std::string trName)
      : RewardStructureEntry(guard, reward), trName_(std::move(trName)) {}

  bool isTransitionReward() const override { return true; }
  std::string getTrName() const override { return trName_; }
  // "[name] guard: reward;" without a line end.
  void print(std::ostream& os) const override;

 private:
  std::string trName_;
};

}  // namespace kelvor::rewards
