// Direct-mapped operation caches of the decision diagram packages.
//
// A lookup computes one slot from the operation's mix; a hit needs the whole
// key to match; a store overwrites the slot. There is no eviction logic: the
// caches are cleared as a whole by garbage collection. Tables start as zero
// bytes, which every entry type reads as "unused" (for StatesOpEntry the
// zero bytes are a valid zero LongInt).
//
// A table is reserved at its full size but only a prefix is in use: slots
// are taken modulo the prefix. So a small run touches, clears and frees only
// a little memory. The prefix doubles whenever the stores since the last
// clear reach half of it (the keys grow with the pairs of nodes and
// action-list elements a run meets, not with its nodes), and the package
// widens it with its node count as well (growTo). Both move every stored
// entry to its key's slot in the wider prefix, so growing never loses one.
// reserve widens without moving: entries off their key's slot are never
// found again, which a cache allows.
//
// Not thread-safe, like the packages that own them.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "common/dd/Mix.h"
#include "common/dd/ZeroedTable.h"
#include "common/longint/LongInt.h"

namespace vesk::dd {

// `op` in bits 0 and 1 and a node index of at most 30 bits above it.
inline uint32_t packOpNode(uint32_t op, uint32_t node) { return (op & 3u) | (node << 2); }

struct FireOpEntry {
  static constexpr uint32_t kPrintedSize = 16;
  uint32_t opNode;
  uint32_t node2;
  uint32_t alId;
  uint32_t result;
  uint32_t op() const { return opNode & 3u; }
  uint32_t node() const { return opNode >> 2; }
  bool used() const { return (opNode | node2 | alId | result) != 0; }
  static uint32_t mixOf(uint32_t op, uint32_t node, uint32_t node2, uint32_t alId) {
    return keyMix(node, node2, alId, op);
  }
  uint32_t mix() const { return mixOf(op(), node(), node2, alId); }
};

struct BasicOpEntry {
  static constexpr uint32_t kPrintedSize = 12;
  uint32_t opNode;
  uint32_t node2;
  uint32_t result;
  uint32_t op() const { return opNode & 3u; }
  uint32_t node() const { return opNode >> 2; }
  bool used() const { return (opNode | node2 | result) != 0; }
  static uint32_t mixOf(uint32_t op, uint32_t x, uint32_t y) { return keyMix(x, y, op); }
  uint32_t mix() const { return mixOf(op(), node(), node2); }
};

struct UnaryOpEntry {
  static constexpr uint32_t kPrintedSize = 8;
  uint32_t opNode;
  uint32_t result;
  uint32_t op() const { return opNode & 3u; }
  uint32_t node() const { return opNode >> 2; }
  bool used() const { return (opNode | result) != 0; }
  static uint32_t mixOf(uint32_t op, uint32_t node) { return keyMix(node, op); }
  uint32_t mix() const { return mixOf(op(), node()); }
};

struct AbstractOpEntry {
  static constexpr uint32_t kPrintedSize = 12;
  uint32_t op;      // 3 bits used
  uint32_t node;    // 30 bits used
  uint32_t result;  // 31 bits used
  bool used() const { return (op | node | result) != 0; }
  static uint32_t mixOf(uint32_t cmp, uint32_t node) { return keyMix(node, cmp); }
  uint32_t mix() const { return mixOf(op, node); }
};

struct StatesOpEntry {
  static constexpr uint32_t kPrintedSize = 32;
  uint32_t node;
  vesk::aux::LongInt value;
  bool used() const { return node != 0; }
  static uint32_t mixOf(uint32_t node) { return keyMix(node); }
  uint32_t mix() const { return mixOf(node); }
};

template <class Entry>
class OpCache {
 public:
  // 2^bits entries, all unused. Throws std::bad_alloc.
  explicit OpCache(uint32_t bits);
  virtual ~OpCache();
  OpCache(const OpCache&) = delete;
  OpCache& operator=(const OpCache&) = delete;

  // The entry of a mixed value.
  Entry& at(uint32_t mixed) { return table_[mixed & mask_]; }
  const Entry& entry(uint32_t slot) const { return table_[slot & mask_]; }
  // Entries of the whole table, and of the prefix in use.
  uint32_t size() const { return fullMask_ + 1; }
  uint32_t activeSize() const { return mask_ + 1; }
  // Widens the prefix in use to at least n entries, at most the table;
  // entries stay where they are.
  void reserve(uint64_t n) {
    while (mask_ < fullMask_ && mask_ + uint64_t{1} < n) mask_ = (mask_ << 1) | 1u;
  }
  // The same, moving every stored entry to its key's slot in the wider
  // prefix.
  void growTo(uint64_t n);

  // Zeroes every entry (entry types of plain words only).
  void clear();

  // "used/not used/entry size/cache size: " used " " unused " " entry size
  // " " megabytes "MB\n".
  void analyze(std::ostream& os) const;

  int32_t bits;
  uint32_t hits = 0;
  uint32_t misses = 0;

 protected:
  // Only slots up to mask_ were ever written: mask_ never narrows.
  // The slot a store writes; counts the store and doubles the prefix when
  // the stores since the last clear reach half of it.
  Entry& forStore(uint32_t mixed) {
    if (++stores_ >= growAt_) growTo((uint64_t{mask_} + 1) * 2);
    return table_[mixed & mask_];
  }

  Entry* table_;
  uint32_t fullMask_;
  uint32_t mask_;
  uint64_t stores_ = 0;
  uint64_t growAt_;
  ZeroedTable mem_;

 private:
  void setGrowAt_();
};

// The operation codes in the cache keys, one list for both packages: each
// cache tells its operations apart by these.
enum class OpCode : uint32_t {
  // fire cache
  Fire = 0,
  FireUnion = 1,
  FireFixpoint = 2,
  // basic cache
  Union = 0,
  Intersection = 1,
  Difference = 2,
  // unary cache
  Negation = 0,
  Subset0 = 1,
  Subset1 = 2,
  Change = 3,
};

constexpr uint32_t code(OpCode op) { return static_cast<uint32_t>(op); }

// Typed lookups and stores: a lookup whose whole key matches counts a hit
// and gives the stored result; anything else counts a miss.
class FireOpCache : public OpCache<FireOpEntry> {
 public:
  using OpCache::OpCache;
  static uint32_t slot(OpCode op, uint32_t node, uint32_t node2, uint32_t alId) {
    return FireOpEntry::mixOf(code(op), node, node2, alId);
  }
  bool lookup(OpCode op, uint32_t node, uint32_t node2, uint32_t alId, uint32_t& result) {
    const FireOpEntry& e = at(slot(op, node, node2, alId));
    if (e.opNode == packOpNode(code(op), node) && e.node2 == node2 && e.alId == alId) {
      ++hits;
      result = e.result;
      return true;
    }
    ++misses;
    return false;
  }
  void store(OpCode op, uint32_t node, uint32_t node2, uint32_t alId, uint32_t result) {
    forStore(slot(op, node, node2, alId)) = FireOpEntry{packOpNode(code(op), node), node2, alId, result};
  }
  // Starts loading an entry that a recursion will look up soon.
  void prefetch(OpCode op, uint32_t node, uint32_t node2, uint32_t alId) const {
    __builtin_prefetch(&entry(slot(op, node, node2, alId)));
  }
};

class BasicOpCache : public OpCache<BasicOpEntry> {
 public:
  using OpCache::OpCache;
  bool lookup(OpCode op, uint32_t x, uint32_t y, uint32_t& result) {
    const BasicOpEntry& e = at(BasicOpEntry::mixOf(code(op), x, y));
    if (e.opNode == packOpNode(code(op), x) && e.node2 == y) {
      ++hits;
      result = e.result;
      return true;
    }
    ++misses;
    return false;
  }
  void store(OpCode op, uint32_t x, uint32_t y, uint32_t result) {
    forStore(BasicOpEntry::mixOf(code(op), x, y)) = BasicOpEntry{packOpNode(code(op), x), y, result};
  }
  // For union and intersection of x and y (x < y) with result r: also
  // op(x, r) = r and op(y, r) = r, operands in ascending order.
  void storeAbsorbing(OpCode op, uint32_t x, uint32_t y, uint32_t r) {
    store(op, x, y, r);
    if (r < 2) return;
    for (uint32_t o : {x, y}) {
      if (o != r) store(op, o < r ? o : r, o < r ? r : o, r);
    }
  }
};

class UnaryOpCache : public OpCache<UnaryOpEntry> {
 public:
  using OpCache::OpCache;
  bool lookup(OpCode op, uint32_t node, uint32_t& result) {
    const UnaryOpEntry& e = at(UnaryOpEntry::mixOf(code(op), node));
    if (e.opNode == packOpNode(code(op), node)) {
      ++hits;
      result = e.result;
      return true;
    }
    ++misses;
    return false;
  }
  void store(OpCode op, uint32_t node, uint32_t result) {
    forStore(UnaryOpEntry::mixOf(code(op), node)) = UnaryOpEntry{packOpNode(code(op), node), result};
  }
};

// Keyed by a comparison's code (3 bits) and a node.
class AbstractOpCache : public OpCache<AbstractOpEntry> {
 public:
  using OpCache::OpCache;
  bool lookup(uint32_t cmp, uint32_t node, uint32_t& result) {
    const AbstractOpEntry& e = at(AbstractOpEntry::mixOf(cmp, node));
    if (e.op == cmp && e.node == node) {
      ++hits;
      result = e.result;
      return true;
    }
    ++misses;
    return false;
  }
  void store(uint32_t cmp, uint32_t node, uint32_t result) {
    forStore(AbstractOpEntry::mixOf(cmp, node)) = AbstractOpEntry{cmp, node, result};
  }
};

class StatesOpCache : public OpCache<StatesOpEntry> {
 public:
  using OpCache::OpCache;
  ~StatesOpCache() override;
  // The value stored for node, or null.
  const vesk::aux::LongInt* lookup(uint32_t node) {
    const StatesOpEntry& e = at(StatesOpEntry::mixOf(node));
    if (e.node == node) {
      ++hits;
      return &e.value;
    }
    ++misses;
    return nullptr;
  }
  void store(uint32_t node, const vesk::aux::LongInt& value) {
    StatesOpEntry& e = forStore(StatesOpEntry::mixOf(node));
    e.node = node;
    e.value = value;
  }
  // Sets every entry's node to 0; the values keep their storage.
  void resetNodes();
};

extern template class OpCache<FireOpEntry>;
extern template class OpCache<BasicOpEntry>;
extern template class OpCache<UnaryOpEntry>;
extern template class OpCache<AbstractOpEntry>;
extern template class OpCache<StatesOpEntry>;

}  // namespace vesk::dd
