// Lookups and stores of the direct-mapped caches, as the workers use them
// (package-internal). A lookup whose key matches counts a hit; a stored
// result with all bits set counts as absent and is computed anew.
#pragma once

#include <cstdint>

#include "common/dd/Mix.h"
#include "common/dd/OpCache.h"

namespace vesk::zbdd::cache {

constexpr uint32_t kAbsent = ~0u;

// Basic cache, key (op, x, y).
inline bool basicLookup(vesk::dd::BasicOpCache& c, uint32_t op, uint32_t x, uint32_t y, uint32_t& result) {
  const vesk::dd::BasicOpEntry& e = c.at(vesk::dd::keyMix(x, y, op));
  if (e.opNode == vesk::dd::packOpNode(op, x) && e.node2 == y) {
    ++c.hits;
    result = e.result;
    return result != kAbsent;
  }
  ++c.misses;
  return false;
}

inline void basicStore(vesk::dd::BasicOpCache& c, uint32_t op, uint32_t x, uint32_t y, uint32_t result) {
  vesk::dd::BasicOpEntry& e = c.at(vesk::dd::keyMix(x, y, op));
  e.opNode = vesk::dd::packOpNode(op, x);
  e.node2 = y;
  e.result = result;
}

// Union and intersection also remember that each operand combined with a
// non-empty result is the result.
inline void basicStoreAbsorbing(vesk::dd::BasicOpCache& c, uint32_t op, uint32_t x, uint32_t y, uint32_t r) {
  basicStore(c, op, x, y, r);
  if (r == 0) return;
  for (uint32_t o : {x, y}) basicStore(c, op, o < r ? o : r, o < r ? r : o, r);
}

// Unary cache, key (op, n).
inline bool unaryLookup(vesk::dd::UnaryOpCache& c, uint32_t op, uint32_t n, uint32_t& result) {
  const vesk::dd::UnaryOpEntry& e = c.at(vesk::dd::keyMix(n, op));
  if (e.opNode == vesk::dd::packOpNode(op, n)) {
    ++c.hits;
    result = e.result;
    return result != kAbsent;
  }
  ++c.misses;
  return false;
}

inline void unaryStore(vesk::dd::UnaryOpCache& c, uint32_t op, uint32_t n, uint32_t result) {
  vesk::dd::UnaryOpEntry& e = c.at(vesk::dd::keyMix(n, op));
  e.opNode = vesk::dd::packOpNode(op, n);
  e.result = result;
}

// Fire cache, key (op 0, n, node2 0, id).
inline bool fireLookup(vesk::dd::FireOpCache& c, uint32_t n, uint32_t id, uint32_t& result) {
  const vesk::dd::FireOpEntry& e = c.at(vesk::dd::keyMix(n, 0, id, 0));
  if (e.opNode == vesk::dd::packOpNode(0, n) && e.node2 == 0 && e.alId == id) {
    ++c.hits;
    result = e.result;
    return result != kAbsent;
  }
  ++c.misses;
  return false;
}

inline void fireStore(vesk::dd::FireOpCache& c, uint32_t n, uint32_t id, uint32_t result) {
  vesk::dd::FireOpEntry& e = c.at(vesk::dd::keyMix(n, 0, id, 0));
  e.opNode = vesk::dd::packOpNode(0, n);
  e.node2 = 0;
  e.alId = id;
  e.result = result;
}

// Abstract cache, key (op, n).
inline bool abstractLookup(vesk::dd::AbstractOpCache& c, uint32_t op, uint32_t n, uint32_t& result) {
  const vesk::dd::AbstractOpEntry& e = c.at(vesk::dd::keyMix(n, op));
  if (e.op == op && e.node == n) {
    ++c.hits;
    result = e.result;
    return result != kAbsent;
  }
  ++c.misses;
  return false;
}

inline void abstractStore(vesk::dd::AbstractOpCache& c, uint32_t op, uint32_t n, uint32_t result) {
  vesk::dd::AbstractOpEntry& e = c.at(vesk::dd::keyMix(n, op));
  e.op = op;
  e.node = n;
  e.result = result;
}

}  // namespace vesk::zbdd::cache
