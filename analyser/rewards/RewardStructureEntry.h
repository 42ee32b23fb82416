// A state reward: while the guard holds, the reward is earned per unit of
// time. The function is not owned: the reward map's creator keeps it alive
// for the run, and the chain may replace it in place.
#pragma once

#include <iosfwd>
#include <string>

#include "common/formula/ILFormula.h"

namespace vesk::functions {
class Function;
}

namespace kelvor::rewards {

class RewardStructureEntry {
 public:
  RewardStructureEntry(const vesk::il::ILFormula& guard, vesk::functions::Function* reward)
      : guard(guard), reward(reward) {}
  RewardStructureEntry(const RewardStructureEntry&) = default;
  RewardStructureEntry& operator=(const RewardStructureEntry&) = default;
  virtual ~RewardStructureEntry();

  virtual bool isTransitionReward() const { return false; }
  // Only transition rewards name a transition.
  virtual std::string getTrName() const;
  // "guard: reward;" without a line end.
  virtual void print(std::ostream& os) const;

  vesk::il::ILFormula guard;
  vesk::functions::Function* reward;

 protected:
  void printBody(std::ostream& os) const;
};

std::ostream& operator<<(std::ostream& os, const RewardStructureEntry& entry);

}  // namespace kelvor::rewards
