// The reward vectors of the chain's reward structures and their printouts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "analyser/ctmc/chain/FiniteCTMCModel.h"
#include "analyser/ctmc/chain/SubCTMCDescription.h"
#include "analyser/mult/VectorPrinter.h"

namespace kelvor::ctmc {

using RewardVectorPrinter = kelvor::mult::VectorPrinter_<ProbVector>;

// For every state r of each block's effective states, adds the rates of the
// block's transitions enabled in r to y[r] (the row sums of the block).
// Blocks without transitions add nothing; the unsigned is not read.
void computeRewards(FiniteCTMCModel& chain, const std::vector<SubCTMCDescription>& blocks, ProbVector& y, unsigned);
// x is the source of the pass; row sums do not read its values.
void computeRewards(FiniteCTMCModel& chain, const std::vector<SubCTMCDescription>& blocks, ProbVector& x, ProbVector& y,
                    unsigned);

// The named structure's reward of every state into y: its state rewards
// plus the rate-weighted rewards of the transitions enabled there. False
// (y all 0) when the chain has no structure of that name.
bool structureRewards(FiniteCTMCModel& chain, const std::string& name, ProbVector& y);

// The structure's blocks and its state-reward vector, through the printer
// and the vector's own printout; a name without structure is said so.
void printRewardStructure(FiniteCTMCModel& chain, const std::string& name,
                          const std::shared_ptr<RewardVectorPrinter>& printer);
void printRewardStructures(FiniteCTMCModel& chain, const std::vector<std::string>& names,
                           const std::shared_ptr<RewardVectorPrinter>& printer);
// Every named structure the chain has, with its vector; other names are
// skipped.
void printStateRewards(FiniteCTMCModel& chain, const std::vector<std::string>& names);

}  // namespace kelvor::ctmc
