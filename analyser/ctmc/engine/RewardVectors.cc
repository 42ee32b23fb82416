/*
 * Turns reward structures into one value per state and prints them. The passes add into y block by
 * block, so whoever starts a sum clears y first. Filling a structure's full reward uses both of
 * its block lists, while the printouts use the first list alone.
 */
#include "analyser/ctmc/engine/RewardVectors.h"

#include <iostream>

#include "analyser/ctmc/engine/ChainJob.h"
#include "analyser/ctmc/engine/VanishingPaths.h"
#include "common/exc/Messages.h"

namespace kelvor::ctmc {

void computeRewards(FiniteCTMCModel& chain, const std::vector<SubCTMCDescription>& blocks, ProbVector& y,
                    unsigned level) {
  // y can double as the source because row sums do not read it; only the target matters.
  computeRewards(chain, blocks, y, y, level);
}

// One row-sum job per block: x is handed over but not read.
void computeRewards(FiniteCTMCModel& chain, const std::vector<SubCTMCDescription>& blocks, ProbVector& x, ProbVector& y,
                    unsigned) {
  for (const SubCTMCDescription& block : blocks) {
    if (block.transitions.empty()) continue;
    // Blocks that earn per visit bypass the row-sum job, and x with it.
    if (chain.earnsPerVisit(block))
      addVisitRates(chain, block, y);
    else
      runChainJob<C02>(chain, block, x, y);
  }
}

namespace {

// The reward of every state under one structure's blocks.
ProbVector stateRewards(FiniteCTMCModel& chain, const std::vector<SubCTMCDescription>& blocks) {
  const unsigned long n = chain.getStateIndex().getStateNr();
  ProbVector y(n, true);
  ProbVector x(n, true);
  // The passes accumulate, so y must start at 0: blocks adding 2 and 3 for a state leave 5.
  y = 0.0;
  x = 1.0;
  computeRewards(chain, blocks, x, y, 0);
  return y;
}

}  // namespace

bool structureRewards(FiniteCTMCModel& chain, const std::string& name, ProbVector& y) {
  // Cleared before the lookup, so an unknown name leaves zeros and not the caller's old values.
  y = 0.0;
  const auto it = chain.rewardStructures.find(name);
  if (it == chain.rewardStructures.end()) return false;
  ProbVector x(chain.getStateIndex().getStateNr(), true);
  x = 1.0;
  computeRewards(chain, it->second.first, x, y, 0);
  // y is not cleared in between: 2 from the first list and 0.5 from this one give 2.5.
  computeRewards(chain, it->second.second, x, y, 0);
  return true;
}

void printRewardStructure(FiniteCTMCModel& chain, const std::string& name,
                          const std::shared_ptr<RewardVectorPrinter>& printer) {
  std::cout << "\nReward structure \"" << name << "\"\n";
  const auto it = chain.rewardStructures.find(name);
  if (it == chain.rewardStructures.end()) {
    std::cout << " does not exist! \n";
    return;
  }
  chain.printRewardStructure(it->second);
  ProbVector y = stateRewards(chain, it->second.first);
  printer->print(y, name);
  y.print();
}

void printRewardStructures(FiniteCTMCModel& chain, const std::vector<std::string>& names,
                           const std::shared_ptr<RewardVectorPrinter>& printer) {
  for (const std::string& name : names) printRewardStructure(chain, name, printer);
}

void printStateRewards(FiniteCTMCModel& chain, const std::vector<std::string>& names) {
  // The count covers all structures of the chain, not just those asked for by name.
  MESSAGE("---------The state rewards (  %u reward structures) ------------\n",
          static_cast<unsigned>(chain.rewardStructures.size()));
  for (const std::string& name : names) {
    const auto it = chain.rewardStructures.find(name);
    if (it == chain.rewardStructures.end()) continue;
    std::cout << "reward structure \" " << name << "\":\n";
    chain.printRewardStructure(it->second);
    const ProbVector y = stateRewards(chain, it->second.first);
    y.print();
  }
}

}  // namespace kelvor::ctmc
