// What the node stores of both diagram packages share: the limits a preset
// must keep, the growing prefix of the unique table, the collect-and-retry
// rule of every public operation and the statistics block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>

#include "common/dd/OpCacheSet.h"
#include "common/exc/Exc.h"

namespace vesk::dd {

// Node numbers must fit the 30 bits of a cache key.
constexpr uint32_t kMaxTableNodes = 1u << 30;
// Larger tables could not be allocated anyway; keeps every shift defined.
constexpr uint32_t kMaxTableBits = 30;

// Raises what init raises for a preset beyond what the tables can address:
// "too many nodes for the node table: N", or "Out of memory" for a table of
// more than 2^30 entries.
void checkPresetLimits(uint32_t maxNodesNr, std::initializer_list<uint32_t> tableBits);

// The part of a unique table in use. It starts small and, whenever the nodes
// handed out reach a power of two, widens to `slotsPerNode` slots per node,
// up to the whole table, so a small run touches little of a large table and
// chains stay short; after a widening every used node is chained anew.
// Until the next widening the nodes may double, so the prefix then holds up
// to 2 / slotsPerNode nodes per slot.
class UniquePrefix {
 public:
  void start(uint32_t tableBits, uint32_t slotsPerNode = 2);
  uint32_t mask() const { return mask_; }
  // log2 of the slots in use.
  uint32_t bits() const { return bits_; }
  std::size_t bytes() const { return (static_cast<std::size_t>(mask_) + 1) * sizeof(uint32_t); }
  // Whether `nodes` handed out call for a look at the sizes (cheap enough
  // for every new node).
  bool due(uint64_t nodes) const { return nodes >= growAt_; }
  // Widens for `nodes`; true when the mask changed and chains must be built
  // anew.
  bool widen(uint64_t nodes);

 private:
  uint32_t fullMask_ = 0;
  uint32_t mask_ = 0;
  uint32_t bits_ = 0;
  uint32_t slotsPerNode_ = 2;
  uint64_t growAt_ = 1;
};

// Runs a worker; when the node table is full, collects garbage and runs it
// once more from the start. A second failure reaches the caller.
template <class Worker, class Collect>
auto withRetry(Worker&& worker, Collect&& collect) -> decltype(worker()) {
  try {
    return worker();
  } catch (const vesk::exc::NoFreeExc&) {
    collect();
  }
  return worker();
}

// The statistics block up to the unique-table histogram: the line of
// nodesFormat (a printf format with %u and %.1e of the nodes created), the
// collections, then every cache.
void printStoreStatistics(std::ostream& os, const char* nodesFormat, uint32_t ovNodeNr, uint32_t gcNr,
                          const OpCacheSet& caches);

}  // namespace vesk::dd
