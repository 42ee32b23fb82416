// The explicit store of the markings a simulative or approximative analysis
// has met: a dense, stable index per distinct marking and one user node per
// index. Lookups go through a 64-bit hash of the token counts; a hit is
// confirmed on the stored copy of the marking, so markings whose hashes
// collide still get indices of their own.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <new>
#include <span>
#include <vector>

#include "common/exc/Messages.h"
#include "common/functions/FunctionArgument.h"

namespace kelvor::statespace {

// The golden-ratio hash-combining rule over the counts in place order; every
// count, a zero one too, changes the value.
struct MarkingHash {
  uint64_t operator()(std::span<const unsigned> counts) const {
    uint64_t h = 0;
    for (unsigned v : counts) h ^= (h << 6) + (h >> 2) + uint64_t{v} + uint64_t{0x9E3779B9};
    return h;
  }
};

// Hash is a parameter so that a collision can be forced on purpose.
template <class Node, class Hash = MarkingHash>
class StateSpace {
 public:
  using Index = uint32_t;
  // Nodes are added in blocks of this many.
  static constexpr size_t growth = 10000;

  StateSpace() { rehash(minTable); }
  StateSpace(const StateSpace&) = delete;
  StateSpace& operator=(const StateSpace&) = delete;

  // The index of the marking over places 0 to its largest place index,
  // created or reactivated as needed. An existing node's payload is left as
  // it is.
  Index add(const vesk::functions::FunctionArgument& marking) {
    scratch_.resize(static_cast<size_t>(marking.getMaxVarId()) + 1);
    for (unsigned i = 0; i < scratch_.size(); ++i) scratch_[i] = marking.get(i);
    return add(std::span<const unsigned>(scratch_));
  }

  Index add(std::span<const unsigned> marking) {
    const uint64_t h = hash_(marking);
    size_t pos = find(h, marking);
    if (table_[pos] != 0) {
      const auto index = static_cast<Index>((table_[pos] & 0xffffffffu) - 1);
      activate(index);
      return index;
    }
    // Indices are 32-bit, and the table keeps index + 1: a store that would
    // need more is out of room.
    if (highWater_ >= UINT32_MAX) ERROR("Memory limit exceeded!\n");
    if (highWater_ == slots_.size()) grow();
    const auto index = static_cast<Index>(highWater_++);
    slots_[index].marking = storeCounts(marking);
    activate(index);
    if (highWater_ * 4 > table_.size() * 3) {
      rehash(table_.size() * 2);
      pos = find(h, marking);
    }
    table_[pos] = entry(h, index);
    return index;
  }

  void clear() {
    slots_.clear();
    active_.clear();
    chunks_.clear();
    highWater_ = 0;
    activeCount_ = 0;
    std::vector<uint64_t>().swap(table_);
    rehash(minTable);
  }

  // Calls visitor(node) for every active node in ascending index order.
  template <class Visitor>
  void accept(Visitor& visitor) const {
    for (uint64_t i = 0; i < highWater_; ++i)
      if (active_[i]) visitor(slots_[i].node);
  }

  Node& node(Index i) { return slots_[i].node; }
  const Node& node(Index i) const { return slots_[i].node; }
  // The counts stored for index i; they stay in place while nodes are added.
  std::span<const unsigned> marking(Index i) const {
    const CountsRef& ref = slots_[i].marking;
    return {chunks_[ref.chunk].data() + ref.offset, ref.length};
  }

  bool isActive(Index i) const { return active_[i]; }
  // The node, its payload and its index stay; a later add of its marking
  // reactivates it.
  void deactivate(Index i) {
    if (active_[i]) {
      active_[i] = false;
      --activeCount_;
    }
  }

  // Indices handed out since the store was last emptied.
  uint64_t highWater() const { return highWater_; }
  uint64_t activeCount() const { return activeCount_; }
  // Nodes allocated, a multiple of the growth step.
  uint64_t storageSize() const { return slots_.size(); }

 private:
  struct CountsRef {
    uint32_t chunk = 0;
    uint32_t offset = 0;
    uint32_t length = 0;
  };
  struct Slot {
    Node node{};
    CountsRef marking;
  };
  static constexpr size_t minTable = 1024;
  // Counts live in chunks that are never reallocated once filled, so that
  // growing the store copies no marking.
  static constexpr size_t chunkSize = size_t{1} << 20;

  void activate(Index i) {
    if (!active_[i]) {
      active_[i] = true;
      ++activeCount_;
    }
  }

  bool sameMarking(Index i, std::span<const unsigned> marking) const {
    const std::span<const unsigned> stored = this->marking(i);
    return stored.size() == marking.size() && std::equal(stored.begin(), stored.end(), marking.begin());
  }

  // The index table: open addressing with linear probing, at most three
  // quarters full. An entry holds the low half of the hash as a tag and the
  // index + 1 (0 marks a free entry); a tag that matches is confirmed by
  // comparing the stored marking.
  static uint64_t entry(uint64_t h, Index index) { return (h << 32) | (uint64_t{index} + 1); }
  size_t home(uint64_t h) const {
    return static_cast<size_t>((h * 0x9E3779B97F4A7C15ull) >> (64 - tableBits_));
  }
  // The entry holding the marking, or the free entry where it belongs.
  size_t find(uint64_t h, std::span<const unsigned> marking) const {
    const size_t mask = table_.size() - 1;
    for (size_t pos = home(h);; pos = (pos + 1) & mask) {
      const uint64_t e = table_[pos];
      if (e == 0) return pos;
      if ((e >> 32) == (h & 0xffffffffu) && sameMarking(static_cast<Index>((e & 0xffffffffu) - 1), marking))
        return pos;
    }
  }
  void rehash(size_t size) {
    try {
      table_.assign(size, 0);
    } catch (const std::bad_alloc&) {
      ERROR("Memory limit exceeded!\n");
    }
    tableBits_ = 0;
    while ((size_t{1} << tableBits_) < size) ++tableBits_;
    const size_t mask = size - 1;
    for (uint64_t i = 0; i < highWater_; ++i) {
      const auto index = static_cast<Index>(i);
      const uint64_t h = hash_(marking(index));
      size_t pos = home(h);
      while (table_[pos] != 0) pos = (pos + 1) & mask;
      table_[pos] = entry(h, index);
    }
  }

  void grow() {
    try {
      slots_.resize(slots_.size() + growth);
      active_.resize(slots_.size(), false);
    } catch (const std::bad_alloc&) {
      ERROR("Memory limit exceeded!\n");
    }
  }

  CountsRef storeCounts(std::span<const unsigned> marking) {
    try {
      if (chunks_.empty() || chunks_.back().capacity() - chunks_.back().size() < marking.size()) {
        chunks_.emplace_back();
        chunks_.back().reserve(std::max(chunkSize, marking.size()));
      }
      std::vector<unsigned>& chunk = chunks_.back();
      const CountsRef ref{static_cast<uint32_t>(chunks_.size() - 1), static_cast<uint32_t>(chunk.size()),
                          static_cast<uint32_t>(marking.size())};
      chunk.insert(chunk.end(), marking.begin(), marking.end());
      return ref;
    } catch (const std::bad_alloc&) {
      ERROR("Memory limit exceeded!\n");
    }
  }

  Hash hash_;
  std::deque<Slot> slots_;
  std::vector<uint64_t> table_;
  unsigned tableBits_ = 0;
  std::vector<bool> active_;
  std::deque<std::vector<unsigned>> chunks_;
  uint64_t highWater_ = 0;
  uint64_t activeCount_ = 0;
  std::vector<unsigned> scratch_;
};

}  // namespace kelvor::statespace
