// The six operation caches that each decision diagram package owns, seen
// through references to the package's own cache pointers: allocation,
// release, clearing at garbage collection and the statistics lines.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "common/dd/OpCache.h"

namespace vesk::dd {

struct OpCacheSet {
  FireOpCache*& fire;
  BasicOpCache*& basic;
  UnaryOpCache*& unary;
  AbstractOpCache*& abstract;
  StatesOpCache*& states;
  StatesOpCache*& maxState;

  // Allocates every cache; the abstract cache takes the unary size. Throws
  // std::bad_alloc, leaving what was made for destroy().
  void create(uint32_t fireBits, uint32_t basicBits, uint32_t unaryBits, uint32_t statesBits,
              uint32_t maxStateBits) const;
  // Deletes every cache and nulls the pointers.
  void destroy() const;
  // Forgets every entry (garbage collection invalidates all results).
  void clear() const;
  // Widens the prefixes in use for a package that has handed out `nodes`
  // node records: a few entries per node (sixteen for firing, eight for the
  // set operations), up to each table's size. Stored entries move along.
  void fitTo(uint64_t nodes) const;
  // "<name> ops cache: hits/miss/sum: ..." and the cache's analysis, for
  // every cache that exists.
  void printStatistics(std::ostream& os) const;
};

}  // namespace vesk::dd
