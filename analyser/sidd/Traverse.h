// One path of the lockstep transition walk through the state index, and the
// scratch stack the walk keeps its paths in.
#pragma once

#include <cstdint>
#include <memory>

#include "common/idd/ALEl.h"

namespace kelvor::sidd {

// Record 0 of a record array follows the walked states, every further
// record the target of one live transition.
template <class IndexT>
struct Traverse_ {
  // The index of the first state below indexNode on this path; at the
  // one-terminal the state's own index.
  IndexT stateOffset = 0;
  uint32_t indexNode = 0;
  uint32_t transition = 0;
  // The next element of the transition's action list not yet applied.
  const vesk::idd::ALEl* effect = nullptr;
  // The copies [firstCopy, endCopy) of a multi-level analysis in which the
  // transition applies.
  uint32_t firstCopy = 0;
  uint32_t endCopy = 1;
  // Added to the column by multi-level consumers; a copy may hold 2^32
  // states or more.
  uint64_t columnShift = 0;
};

// Per walk, one block of records and one of needs-traversal flags for
// every level: a call at level L reads its records from block L and writes
// its children into block L + 1. Sized once, so the recursion allocates
// nothing, and off the (possibly small) worker stacks.
template <class IndexT>
class TraverseScratch_ {
 public:
  TraverseScratch_(uint32_t levels, uint32_t width)
      : width_(width),
        records_(std::make_unique_for_overwrite<Traverse_<IndexT>[]>(static_cast<uint64_t>(levels + 1) * width)),
        flags_(std::make_unique_for_overwrite<bool[]>(static_cast<uint64_t>(levels + 1) * width)) {}

  Traverse_<IndexT>* records(uint32_t level) { return records_.get() + static_cast<uint64_t>(level) * width_; }
  bool* flags(uint32_t level) { return flags_.get() + static_cast<uint64_t>(level) * width_; }

 private:
  uint32_t width_;
  std::unique_ptr<Traverse_<IndexT>[]> records_;
  std::unique_ptr<bool[]> flags_;
};

}  // namespace kelvor::sidd
