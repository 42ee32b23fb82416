// Where the immediate transitions take a vanishing state, outside a solver
// run: a vanishing state is left before any time passes, so it stands for
// the tangible states it ends in, each with the probability of ending
// there. Every call walks the random switches with caches of its own and
// drops all caches of the chain afterwards: call it between solver runs.
#pragma once

#include "analyser/ctmc/chain/FiniteCTMCModel.h"

namespace kelvor::ctmc {

// The mass x holds on vanishing states moves along the immediate
// transitions until it rests on tangible states.
void settleOnTangible(FiniteCTMCModel& chain, ProbVector& x);

// The same on every copy of a level-expanded vector of copies x the
// chain's states: no time passes on a vanishing state, so no reward is
// earned and the mass stays on its level.
void settleOnTangible(FiniteCTMCModel& chain, ProbVector& x, uint32_t copies);

// Every vanishing state gets the values v holds on the tangible states it
// ends in, weighted by the probabilities of ending there.
void pullFromTangible(FiniteCTMCModel& chain, ProbVector& v);

// Adds to y the rate at which every tangible state earns the block's
// per-visit amounts (FiniteCTMCModel_::earnsPerVisit): its stochastic
// transitions lead into vanishing states, whose immediate firings earn.
void addVisitRates(FiniteCTMCModel& chain, const SubCTMCDescription& block, ProbVector& y);

// One structure's blocks as the reward levels read them, state rewards
// first: a per-visit block, in either list, becomes state rewards of the
// tangible states at the rates addVisitRates gives them. The chain keeps
// the blocks it made for a per-visit block.
std::pair<FiniteCTMCModel::Blocks, FiniteCTMCModel::Blocks> levelRewards(
    FiniteCTMCModel& chain, const std::pair<FiniteCTMCModel::Blocks, FiniteCTMCModel::Blocks>& blocks);

// The same for the vanishing initial states only; the other entries stay.
void pullIntoInitial(FiniteCTMCModel& chain, ProbVector& v);

// The sum of v over the initial states, a vanishing one counted as the
// tangible states it ends in.
double initialValue(FiniteCTMCModel& chain, const ProbVector& v);

}  // namespace kelvor::ctmc
