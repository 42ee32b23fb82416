// The chain extended by reward levels: accumulated reward is approximated
// by levels of width upper / steps, the state space is copied once per
// level, and for every state-reward pseudo-transition of one reward
// structure a reward transition moves the process from one level to the
// next at the rate reward / level width. The solvers work on level-expanded
// vectors through the multi-copy extraction settings, which the model sets.
//
// Built and changed on one thread, before any solver worker runs.
#pragma once

#include <cstdint>
#include <utility>

#include "analyser/ctmc/chain/FiniteCTMCModel.h"
#include "common/ulist/UList.h"

namespace kelvor::ctmc {

template <class Cfg>
class FiniteMarkovRewardModel_ : public FiniteCTMCModel_<Cfg> {
 public:
  using Base = FiniteCTMCModel_<Cfg>;
  using Blocks = typename Base::Blocks;

  // chain: the model to extend, left unchanged; blocks: one structure's
  // entry of its reward structures (state-reward blocks, then
  // transition-reward blocks); [lower, upper]: the reward interval; steps:
  // the number of levels of width upper / steps below upper. A steps of 0,
  // or one that leaves no room for the two extra levels, and a lower bound
  // whose level cannot be represented end the run with a fatal error.
  FiniteMarkovRewardModel_(const Base& chain, const std::pair<Blocks, Blocks>& blocks, double upper, uint32_t steps,
                           double lower);
  FiniteMarkovRewardModel_(const FiniteMarkovRewardModel_&) = delete;
  FiniteMarkovRewardModel_& operator=(const FiniteMarkovRewardModel_&) = delete;
  ~FiniteMarkovRewardModel_() override;

  // Adds the reward transitions and sets the multi-copy extraction; called
  // by the constructor.
  void init();

  std::pair<Blocks, Blocks> rewardBlocks;
  double upperBound;
  // steps + 2.
  uint32_t levels;
  double levelWidth;
  double lowerBound;
  uint32_t lowerLevel;
  // The reward transitions added here, in order of addition (the chain's
  // own rewardTransitions are the state-reward pseudo-transitions).
  vesk::ulist::UList levelTransitions;

 private:
  // The chain, once steps is known to be usable: a refused model copies
  // nothing.
  static const Base& checkedSteps(const Base& chain, uint32_t steps);
};

extern template class FiniteMarkovRewardModel_<kelvor::net_dd::IddNetDDTraits>;
using FiniteMarkovRewardModel = FiniteMarkovRewardModel_<kelvor::net_dd::IddNetDDTraits>;

}  // namespace kelvor::ctmc
