/*
 * Runs the life of six operation caches through references to the owner's pointers: create() must
 * succeed before clear() or fitTo(), which dereference without a check, while destroy() and
 * printStatistics() also accept null pointers.
 */
#include "common/dd/OpCacheSet.h"

#include <ostream>

namespace vesk::dd {

namespace {

template <class Cache>
void cacheLine(std::ostream& os, const char* label, const Cache* cache) {
  if (cache == nullptr) return;
  os << label << "hits/miss/sum: " << cache->hits << " " << cache->misses << " "
     << static_cast<uint32_t>(cache->hits + cache->misses) << "\n";
  cache->analyze(os);
}

template <class Cache>
void release(Cache*& cache) {
  // Deleting null does nothing, and the null left behind lets destroy() run twice or after a
  // partial create().
  delete cache;
  cache = nullptr;
}

}  // namespace

// The method can be const because only the pointers behind the references change. They must be
// null before the call: when an allocation throws, destroy() deletes whatever all six hold,
// including those not yet assigned.
void OpCacheSet::create(uint32_t fireBits, uint32_t basicBits, uint32_t unaryBits, uint32_t statesBits,
                        uint32_t maxStateBits) const {
  fire = new FireOpCache(fireBits);
  basic = new BasicOpCache(basicBits);
  unary = new UnaryOpCache(unaryBits);
  abstract = new AbstractOpCache(unaryBits);
  states = new StatesOpCache(statesBits);
  maxState = new StatesOpCache(maxStateBits);
}

void OpCacheSet::destroy() const {
  release(fire);
  release(basic);
  release(unary);
  release(abstract);
  release(states);
  release(maxState);
}

void OpCacheSet::clear() const {
  fire->clear();
  basic->clear();
  unary->clear();
  abstract->clear();
  states->resetNodes();
  maxState->resetNodes();
}

void OpCacheSet::fitTo(uint64_t nodes) const {
  // Firing and the set operations lose much when entries collide: a lost
  // result is computed again with all its sub-results. Firing asks most.
  fire->growTo(16 * nodes);
  basic->growTo(8 * nodes);
  unary->growTo(4 * nodes);
  abstract->growTo(4 * nodes);
  // For 1000 nodes this asks for 2000 entries, against 16000 for firing.
  states->growTo(2 * nodes);
  maxState->growTo(2 * nodes);
}

void OpCacheSet::printStatistics(std::ostream& os) const {
  cacheLine(os, "fire ops cache: ", fire);
  cacheLine(os, "basic ops cache: ", basic);
  cacheLine(os, "unary ops cache: ", unary);
  cacheLine(os, "abstract ops cache: ", abstract);
  cacheLine(os, "state nr cache: ", states);
  cacheLine(os, "max state cache: ", maxState);
}

}  // namespace vesk::dd
