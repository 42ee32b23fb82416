/*
 * Counts a chain's state transitions and prints its size and exit rates to standard output.
 * Counting runs a traversal over blocks, each pairing a state set with transitions, then deletes
 * the cache of the configuration it used. The size printers take their transition figure from that
 * count, while the exit rates come from a chain job over the same stochastic block.
 */
#include "analyser/ctmc/engine/ModelOperations.h"

#include <iostream>

#include "analyser/ctmc/engine/ChainJob.h"
#include "analyser/ctmc/engine/Configurations.h"
#include "common/exc/Messages.h"
#include "common/idd/StateNr.h"

namespace kelvor::ctmc {

namespace {

using CountData = kelvor::sidd::TraverseDataCountTransitions_<unsigned long>;

// Restricting the block to tangible states keeps stochastic transitions out of the vanishing ones.
SubCTMCDescription stochasticBlock(const FiniteCTMCModel& chain) {
  return SubCTMCDescription(chain.getTangibleStates(), chain.absorbingStates, chain.getStochasticTransitions());
}

}  // namespace

vesk::aux::LongInt getNrStateTransitions(FiniteCTMCModel& chain) {
  // Immediate transitions preempt the stochastic ones in vanishing states:
  // those leave through the random switches alone.
  vesk::aux::LongInt count = chain.traverseStateTransitions<C00, CountData>(stochasticBlock(chain));
  // Adds each switch block to the stochastic count: 10 stochastic transitions and switches with 3
  // and 2 give 15.
  for (const SubCTMCDescription& block : chain.randomSwitches)
    count += chain.traverseStateTransitions<C00, CountData>(block);
  // Dropped once, after the last block, since all the traversals above use C00.
  chain.deleteCache<C00>();
  return count;
}

vesk::aux::LongInt getNrStateTransitions(FiniteCTMCModel& chain, const SubCTMCDescription& block, bool backward) {
  vesk::aux::LongInt count;
  // The deleted cache must belong to the configuration just traversed, so each branch names its
  // own.
  if (backward) {
    count = chain.traverseStateTransitions<C01, CountData>(block);
    chain.deleteCache<C01>();
  } else {
    count = chain.traverseStateTransitions<C00, CountData>(block);
    chain.deleteCache<C00>();
  }
  return count;
}

void printCTMCSize(FiniteCTMCModel& chain) {
  std::cout << "#States:\t\t" << vesk::idd::getStateNr(chain.getReachableStates()) << "\n";
  if (chain.hasTimelessOrTimed()) {
    std::cout << "  #Vanishing:\t\t" << vesk::idd::getStateNr(chain.getVanishingStates()) << "\n";
    std::cout << "  #Tangible: \t\t" << vesk::idd::getStateNr(chain.getTangibleStates()) << "\n";
  }
  std::cout << "#State Transitions:\t" << getNrStateTransitions(chain) << "\n\n";
}

void printCTMCSize(FiniteCTMCModel& chain, const SubCTMCDescription& block) {
  std::cout << "#States:\t\t" << vesk::idd::getStateNr(block.effectiveStates()) << "\n";
  std::cout << "#State Transitions:\t" << getNrStateTransitions(chain) << "\n\n";
}

void printExitRates(FiniteCTMCModel& chain) {
  MESSAGE("---------The exit rates ------------\n");
  const unsigned long n = chain.getStateIndex().getStateNr();
  // Sized by the state index, not by the tangible states alone.
  ProbVector exits(n, true);
  ProbVector ones(n, true);
  exits = 0.0;
  ones = 1.0;
  runChainJob<C05>(chain, stochasticBlock(chain), ones, exits);
  std::cout << "E: \n";
  exits.print();
}

}  // namespace kelvor::ctmc
