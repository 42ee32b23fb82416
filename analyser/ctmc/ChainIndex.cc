/*
 * Prints the states of an index and guards the scaling of cached rates. For the printout,
 * indexedTraverse reports token counts to a StatePrinter on the way down and then calls it with
 * the state's index, so the printer keeps the counts of the current path between calls.
 */
#include "analyser/ctmc/ChainIndex.h"

#include <iostream>
#include <ostream>
#include <vector>

#include "analyser/net/ptnet/Place.h"
#include "common/exc/Exc.h"

namespace kelvor::ctmc {

namespace {

// Records the values on the way down and prints each state reached.
struct StatePrinter {
  const kelvor::aux::Ordering<const kelvor::ptnet::Place*>& plOrder;
  std::vector<uint32_t> marking;

  void value(uint32_t level, uint32_t v) {
    if (level >= marking.size()) marking.resize(level + 1, 0);
    // Overwritten, not cleared between states: the next state may share the upper levels, and the
    // walk reports again just the levels from the change downwards.
    marking[level] = v;
  }
  void operator()(uint64_t i) {
    // Gives one entry per place even when the walk reported no level; such places count as 0.
    marking.resize(plOrder.size(), 0);
    std::cout << i << " : (";
    for (uint32_t k = 0; k < marking.size(); ++k) {
      if (marking[k] != 0) std::cout << plOrder[k]->getName() << " : " << marking[k] << " ";
      if (k + 1 < marking.size() && marking[k] != 0 && marking[k + 1] != 0) std::cout << ", ";
    }
    std::cout << " )\n";
  }
};

}  // namespace

void printIndexStates(const StateIndex& index, const vesk::idd::Idd& s,
                      const kelvor::aux::Ordering<const kelvor::ptnet::Place*>& plOrder) {
  StatePrinter printer{plOrder, {}};
  indexedTraverse(index, s, printer);
  std::cout.flush();
}

void multiplyCachedRates(StateIndex& index, unsigned cacheLevel, double factor) {
  (void)factor;
  // One node with allocated entries is enough to refuse; without any there is nothing to scale.
  for (unsigned k = 2; k < index.getNodeCount(); ++k) {
    const auto& node = index.getNode(k);
    if (node.level == cacheLevel && node.cacheAllocated)
      throw vesk::exc::Exc(VESK_HERE, "cached rates cannot be scaled: the cache entries are not available");
  }
}

}  // namespace kelvor::ctmc
