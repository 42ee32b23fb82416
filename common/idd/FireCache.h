// The fire cache of the firing operations (package-internal): a hit needs
// op, node, node2 and element id to match.
#pragma once

#include "common/dd/Mix.h"
#include "common/dd/OpCache.h"

namespace vesk::idd {

struct FireCacheKey {
  uint32_t word;
  uint32_t node2;
  uint32_t alId;
  uint32_t slot;
  FireCacheKey(uint32_t k, uint32_t node, uint32_t node2, uint32_t alId)
      : word(vesk::dd::packOpNode(k, node)), node2(node2), alId(alId),
        slot(vesk::dd::keyMix(node, node2, alId, k)) {}
};

// Starts loading the entry of a key that a recursion will look up soon: the
// table is far larger than the processor's caches.
inline void firePrefetch(const vesk::dd::FireOpCache& cache, uint32_t k, uint32_t node, uint32_t node2,
                         uint32_t alId) {
  __builtin_prefetch(&cache.entry(vesk::dd::keyMix(node, node2, alId, k)));
}

inline bool fireLookup(vesk::dd::FireOpCache& cache, const FireCacheKey& key, uint32_t& result) {
  const vesk::dd::FireOpEntry& e = cache.at(key.slot);
  if (e.opNode == key.word && e.node2 == key.node2 && e.alId == key.alId) {
    ++cache.hits;
    result = e.result;
    return true;
  }
  ++cache.misses;
  return false;
}

inline void fireStore(vesk::dd::FireOpCache& cache, const FireCacheKey& key, uint32_t result) {
  vesk::dd::FireOpEntry& e = cache.at(key.slot);
  e.opNode = key.word;
  e.node2 = key.node2;
  e.alId = key.alId;
  e.result = result;
}

}  // namespace vesk::idd
