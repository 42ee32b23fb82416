// The abstraction functor that keeps the first states of a walked set in
// index order, as many as asked for.
#pragma once

#include "analyser/sidd/AbstractBlock.h"

namespace kelvor::sidd {

template <class IndexT>
struct AbstractAmountOfStates_ {
  // States still to take.
  IndexT amount;

  explicit AbstractAmountOfStates_(IndexT n) : amount(n) {}

  bool accept(IndexT) {
    if (amount == 0) return false;
    --amount;
    return true;
  }
  Block block(IndexT, IndexT) const { return amount == 0 ? Block::None : Block::Descend; }
};

}  // namespace kelvor::sidd
