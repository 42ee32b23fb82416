#include "analyser/ctmc/chain/FiniteMarkovRewardModel.h"

#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>

#include "analyser/sidd/ExtractionMULTI.h"
#include "common/auxi/PhysicalMemory.h"
#include "common/exc/Messages.h"
#include "common/functions/Function.h"

namespace kelvor::ctmc {

namespace {

// The level of a lower bound inside the interval; negative below the first
// level.
double levelOf(double lower, double upper, uint32_t steps) { return std::floor(steps * (lower / upper)) + 1; }

// The level as a 64-bit integer kept in 32 bits: a negative one wraps to a
// large value. Beyond the 64-bit range no level is representable.
uint32_t wrapped(double level) {
  if (!(level >= -0x1p63 && level < 0x1p63)) return 0xFFFFFFFF;
  return static_cast<uint32_t>(static_cast<int64_t>(level));
}

}  // namespace

template <class Cfg>
FiniteMarkovRewardModel_<Cfg>::FiniteMarkovRewardModel_(const Base& chain, const std::pair<Blocks, Blocks>& blocks,
                                                        double upper, uint32_t steps, double lower)
    : Base(checkedSteps(chain, steps)),
      rewardBlocks(blocks),
      upperBound(upper),
      levels(steps + 2),
      levelWidth(upper / steps),
      lowerBound(lower),
      lowerLevel(lower == 0 ? 0 : wrapped(levelOf(lower, upper, steps))) {
  init();
}

template <class Cfg>
FiniteMarkovRewardModel_<Cfg>::~FiniteMarkovRewardModel_() = default;

template <class Cfg>
auto FiniteMarkovRewardModel_<Cfg>::checkedSteps(const Base& chain, uint32_t steps) -> const Base& {
  // No steps: an infinite level width and reward transitions of rate 0.
  if (steps == 0) ERROR("the number of discretization steps of a reward model must be at least 1\n");
  // The number of levels must not wrap.
  if (steps > 0xFFFFFFFFu - 2)
    ERROR("the number of discretization steps of a reward model must be at most %u\n", 0xFFFFFFFFu - 2);
  // The solvers over the levels hold at least three vectors of every state
  // in every level (start, result, products); sized before any is taken,
  // since the levels follow from the reward bound and the step size.
  const uint64_t levels = steps + uint64_t{2};
  const uint64_t states = chain.getStateIndex().getStateNr();
  std::ostringstream what;
  what << "a reward model of " << levels << " reward levels over " << states
       << " states (the reward bound over csrl-markovian-delta, or steps-joint-distribution)";
  vesk::aux::checkMemory(3.0 * static_cast<double>(levels) * static_cast<double>(states) * sizeof(double), what.str());
  return chain;
}

template <class Cfg>
void FiniteMarkovRewardModel_<Cfg>::init() {
  for (const SubCTMCDescription& block : rewardBlocks.first) {
    for (uint32_t t : block.transitions) {
      std::unique_ptr<vesk::functions::Function> rate(this->rateFunctions.at(t)->copy());
      *rate /= levelWidth;
      MESSAGE("add reward transition \n");
      rate->print();
      levelTransitions.append(this->addStochasticTransition(*this->getTrDetails(t).al, rate.release()));
    }
  }

  auto& extraction = kelvor::sidd::ExtractionMULTI::getInstance();
  extraction.statesPerCopy = this->getStateIndex().getStateNr();
  extraction.copyCount = levels;
  // Without state rewards no transition leads to the next level.
  if (!levelTransitions.empty()) {
    const uint32_t first = levelTransitions.front();
    // An earlier model's threshold stays until the solvers reset it.
    if (!extraction.thresholdSet) {
      extraction.thresholdSet = true;
      extraction.transitionThreshold = first;
    }
    extraction.rewardTransitions[first] = first;
  }

  if (lowerBound == upperBound) {
    lowerLevel = levels - 2;
  } else if (lowerBound > upperBound) {
    lowerLevel = levels - 1;
  } else if (lowerLevel >= levels || (lowerBound != 0 && levelOf(lowerBound, upperBound, levels - 2) < 0)) {
    // A negative level whose low 32 bits fall below the levels must not
    // pass for a level.
    ERROR("wehen creating MRM the number od discretization steps is to small to reprsent the reward difference!\n");
  }

  std::cout << "MRM created! reward interval J [" << lowerBound << "," << upperBound << "] reward levels ["
            << lowerLevel << "," << levels << "]\n";
}

template class FiniteMarkovRewardModel_<kelvor::net_dd::IddNetDDTraits>;

}  // namespace kelvor::ctmc
