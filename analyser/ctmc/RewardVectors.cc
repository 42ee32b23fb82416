/*
 * Computes the reward of every state for named reward structures and prints the results. A
 * structure's blocks hold transitions whose rate functions give the rewards; for each one the
 * states where it can fire are walked in step with the state index, and its rate is added to the
 * entry of each state reached. The print functions look up the structure by name, get a zeroed and
 * filled vector from stateRewards, and write it out.
 */
#include "analyser/ctmc/RewardVectors.h"

#include <iostream>

#include "common/exc/Messages.h"
#include "common/functions/Function.h"
#include "common/functions/FunctionArgument.h"
#include "common/idd/Intsec.h"

namespace kelvor::ctmc {

namespace {

// Adds the rate of one transition, evaluated on the marking the walk
// records level by level, to the entry of every state it is handed.
struct AddRate {
  const vesk::functions::Function* rate;
  vesk::functions::FunctionArgument* argument;
  unsigned places;
  ProbVector* y;

  // The walk must record the levels of a state before it hands over the index, because the rate is
  // computed from this argument.
  void record(unsigned level, unsigned value) { argument->set(value, level); }
  // Adds rather than assigns: if two transitions with rates 2 and 3 can both fire in state i, y[i]
  // grows by 5. The caller therefore has to zero y first.
  void operator()(unsigned long i) { (*y)[i] += rate->compute(argument, places); }
};

}  // namespace

// The rows are summed state by state over the index: a block of reward
// pseudo-transitions tests regions only, so its row of state r is r alone.
void computeRewards(FiniteCTMCModel& chain, const std::vector<SubCTMCDescription>& blocks, ProbVector& y, unsigned) {
  const FiniteCTMCModel::DD rs = chain.getReachableStates();
  const auto& index = chain.getStateIndex();
  const unsigned places = chain.getPlOrder().size();
  for (const SubCTMCDescription& block : blocks) {
    if (block.transitions.empty()) continue;
    const FiniteCTMCModel::DD effective = block.effectiveStates();
    for (uint32_t t : block.transitions) {
      // A list of one transition, so that firableStates answers for t alone and its rate reaches
      // no state where only another transition of the block can fire.
      vesk::ulist::UList one;
      one.append(t);
      // Keeps the walk within the block's effective states as well as the firing region.
      const FiniteCTMCModel::DD states = vesk::idd::intsec(effective, chain.firableStates(rs, rs, one));
      // Owns the argument that add borrows, so it has to outlive the walk below.
      std::unique_ptr<vesk::functions::FunctionArgument> argument(chain.getFunctionArgument(t));
      // at throws std::out_of_range for a transition without a rate function.
      AddRate add{chain.rateFunctions.at(t), argument.get(), places, &y};
      index.indexedTraverse_(states.getRoot(), index.getRoot(), 0, add);
    }
  }
}

// Forwards to the overload above; the sums depend on neither the unnamed vector nor level.
void computeRewards(FiniteCTMCModel& chain, const std::vector<SubCTMCDescription>& blocks, ProbVector&, ProbVector& y,
                    unsigned level) {
  computeRewards(chain, blocks, y, level);
}

namespace {

// The reward of every state under one structure's blocks.
ProbVector stateRewards(FiniteCTMCModel& chain, const std::vector<SubCTMCDescription>& blocks) {
  // One entry per indexed state, so each index the walk hands out lies within the vector.
  const unsigned long n = chain.getStateIndex().getStateNr();
  ProbVector y(n, true);
  ProbVector x(n, true);
  // Needed because computeRewards only adds to what the vector already holds.
  y = 0.0;
  x = 1.0;
  computeRewards(chain, blocks, x, y, 0);
  return y;
}

}  // namespace

void printRewardStructure(FiniteCTMCModel& chain, const std::string& name,
                          const std::shared_ptr<RewardVectorPrinter>& printer) {
  std::cout << "\nReward structure \"" << name << "\"\n";
  // An unknown name is reported and ends this call only, so printRewardStructures goes on with the
  // next name.
  const auto it = chain.rewardStructures.find(name);
  if (it == chain.rewardStructures.end()) {
    std::cout << " does not exist! \n";
    return;
  }
  chain.printRewardStructure(it->second);
  ProbVector y = stateRewards(chain, it->second.first);
  // The vector goes out twice, through the printer and by its own print; printer must not be null
  // once the structure exists.
  printer->print(y, name);
  y.print();
}

void printRewardStructures(FiniteCTMCModel& chain, const std::vector<std::string>& names,
                           const std::shared_ptr<RewardVectorPrinter>& printer) {
  for (const std::string& name : names) printRewardStructure(chain, name, printer);
}

void printStateRewards(FiniteCTMCModel& chain, const std::vector<std::string>& names) {
  // Counts the structures of the chain, not the names asked for: with 4 structures and 2 names it
  // prints 4.
  MESSAGE("---------The state rewards (  %u reward structures) ------------\n",
          static_cast<unsigned>(chain.rewardStructures.size()));
  for (const std::string& name : names) {
    const auto it = chain.rewardStructures.find(name);
    // Unlike printRewardStructure, this skips an unknown name without a message.
    if (it == chain.rewardStructures.end()) continue;
    std::cout << "reward structure \" " << name << "\":\n";
    chain.printRewardStructure(it->second);
    const ProbVector y = stateRewards(chain, it->second.first);
    y.print();
  }
}

}  // namespace kelvor::ctmc
