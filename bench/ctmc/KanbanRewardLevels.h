// The Kanban chain with N = 3 (58,400 states) and one reward structure read
// from a rewards text, and the reward-level model over that structure. The
// model goes before the chain; the multi-level extraction it set goes with
// it.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "analyser/ctmc/chain/FiniteMarkovRewardModel.h"
#include "analyser/rewards/RewardsFile.h"
#include "analyser/sidd/ExtractionMULTI.h"
#include "bench/ctmc/KanbanChain.h"

namespace kelvor::bench {

struct KanbanRewardLevels {
  KanbanChain k{3};
  std::unique_ptr<kelvor::ctmc::FiniteMarkovRewardModel> model;

  // rewards: the text of a rewards file holding the structure name; upper
  // and steps: the model's reward bound and its number of steps.
  KanbanRewardLevels(const std::string& rewards, const std::string& name, double upper, uint32_t steps) {
    kelvor::ctmc::FiniteCTMCModel& chain = *k.chain;
    const std::string file = "/tmp/bench_ctmc_" + name + ".rewards";
    std::ofstream(file) << rewards;
    kelvor::rewards::RewardMap map;
    kelvor::rewards::parseRewardsFile(*k.kanban.net, k.kanban.parser, file.c_str(), map);
    chain.addRewards(map);
    model = std::make_unique<kelvor::ctmc::FiniteMarkovRewardModel>(chain, chain.rewardStructures.at(name), upper,
                                                                    steps, 0.0);
  }
  ~KanbanRewardLevels() {
    model.reset();
    kelvor::sidd::ExtractionMULTI::getInstance().reset();
  }
  KanbanRewardLevels(const KanbanRewardLevels&) = delete;
  KanbanRewardLevels& operator=(const KanbanRewardLevels&) = delete;
};

}  // namespace kelvor::bench
