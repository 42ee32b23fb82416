/*
 * Prints the indexed states of a set and scales the rates cached in the index, each by handing a
 * functor to a walk over the index nodes.
 */
#include "analyser/ctmc/chain/ChainIndex.h"

#include <iostream>

#include "analyser/net/ptnet/Place.h"
#include "analyser/sidd/LayerVisitors.h"
#include "analyser/sidd/PrintStates.h"

namespace kelvor::ctmc {

void printIndexStates(const StateIndex& index, const vesk::idd::Idd& s,
                      const kelvor::aux::Ordering<const kelvor::ptnet::Place*>& plOrder) {
  kelvor::sidd::PrintStates<unsigned long, kelvor::aux::Ordering<const kelvor::ptnet::Place*>> printer(std::cout,
                                                                                                       plOrder);
  indexedTraverse(index, s, printer);
  std::cout.flush();
}

void multiplyCachedRates(StateIndex& index, unsigned cacheLevel, double factor) {
  kelvor::sidd::CacheMultiplyConstant<StateIndex::Node> scale(cacheLevel, factor);
  index.simpleTraverse_(index.getRoot(), scale);
  // The marks are cleared before returning, so that the next walk starts on an unmarked index.
  index.unmark();
}

}  // namespace kelvor::ctmc
