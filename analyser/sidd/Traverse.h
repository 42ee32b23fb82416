// One path of the lockstep transition walk through the state index, and the
// scratch stack the walk keeps its paths in.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "common/idd/ALEl.h"

namespace kelvor::sidd {

// A value that an assignment to several values chose on a record's path:
// backwards, a reset leads to every count of its place, each a target of
// its own. Linked towards the root; the walk's scratch owns the links.
struct TraverseBranch {
  uint32_t level;
  // The target's value at level.
  uint32_t value;
  // The value the rate reads there (the firing state's).
  uint32_t argument;
  // The transition's rate reads the place.
  bool read;
  const TraverseBranch* up;
};

// Whether two paths chose the same values.
inline bool sameBranches(const TraverseBranch* a, const TraverseBranch* b) {
  for (; a != nullptr && b != nullptr; a = a->up, b = b->up)
    if (a->level != b->level || a->value != b->value) return false;
  return a == b;
}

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
  // The values assignments to several values chose on this path; null
  // when none did.
  const TraverseBranch* branch = nullptr;
};

// Per walk, one block of records and one of needs-traversal flags for
// every level: a call at level L reads its records from block L and writes
// its children into block L + 1. Sized once for one record per transition,
// so the recursion allocates nothing, and off the (possibly small) worker
// stacks. A walk that keeps the several targets of a transition together
// grows the block of a level when it needs more; the branch links of a
// level live until the call at the level above clears them.
template <class IndexT>
class TraverseScratch_ {
 public:
  TraverseScratch_(uint32_t levels, uint32_t width)
      : width_(width),
        records_(std::make_unique_for_overwrite<Traverse_<IndexT>[]>(static_cast<uint64_t>(levels + 1) * width)),
        flags_(std::make_unique_for_overwrite<bool[]>(static_cast<uint64_t>(levels + 1) * width)),
        levels_(levels + 1) {}

  Traverse_<IndexT>* records(uint32_t level) {
    if (wide_.empty() || wide_[level].size == 0) return records_.get() + static_cast<uint64_t>(level) * width_;
    return wide_[level].records.get();
  }
  bool* flags(uint32_t level) {
    if (wide_.empty() || wide_[level].size == 0) return flags_.get() + static_cast<uint64_t>(level) * width_;
    return wide_[level].flags.get();
  }
  // How many records level holds.
  uint32_t capacity(uint32_t level) const {
    return wide_.empty() || wide_[level].size == 0 ? width_ : wide_[level].size;
  }
  // Room for at least n records at level, the ones there kept; a grown
  // block belongs to its level alone.
  Traverse_<IndexT>* grow(uint32_t level, uint32_t n) {
    if (n <= capacity(level)) return records(level);
    if (wide_.empty()) wide_.resize(levels_);
    Wide& w = wide_[level];
    const uint32_t size = std::max(n, 2 * capacity(level));
    auto grown = std::make_unique_for_overwrite<Traverse_<IndexT>[]>(size);
    const Traverse_<IndexT>* old = records(level);
    for (uint32_t k = 0, kept = capacity(level); k < kept; ++k) grown[k] = old[k];
    w.records = std::move(grown);
    w.flags = std::make_unique_for_overwrite<bool[]>(size);
    w.size = size;
    return w.records.get();
  }

  // A new link for a child at level.
  const TraverseBranch* branch(uint32_t level, const TraverseBranch& b) {
    if (branches_.empty()) branches_.resize(levels_);
    branches_[level].push_back(b);
    return &branches_[level].back();
  }
  void clearBranches(uint32_t level) {
    if (!branches_.empty()) branches_[level].clear();
  }
  // The targets the call at level leaves for walks of their own: (record,
  // value).
  std::vector<std::pair<uint32_t, uint32_t>>& waiting(uint32_t level) {
    if (waiting_.empty()) waiting_.resize(levels_);
    return waiting_[level];
  }

 private:
  struct Wide {
    std::unique_ptr<Traverse_<IndexT>[]> records;
    std::unique_ptr<bool[]> flags;
    uint32_t size = 0;
  };

  uint32_t width_;
  std::unique_ptr<Traverse_<IndexT>[]> records_;
  std::unique_ptr<bool[]> flags_;
  uint32_t levels_;
  // Made on first need only.
  std::vector<Wide> wide_;
  std::vector<std::deque<TraverseBranch>> branches_;
  std::vector<std::vector<std::pair<uint32_t, uint32_t>>> waiting_;
};

}  // namespace kelvor::sidd
