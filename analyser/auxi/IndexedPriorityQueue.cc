/*
 * Keeps a heap of item numbers whose keys can change while they are queued. pq maps a heap
 * position to its item, qp maps an item back to its position, and keys is indexed by item, so pq
 * and qp must stay inverse to each other; exchange preserves this during moves. Insertions and key
 * changes restore the heap order through swim and sink, and removal takes the item at position 1.
 */
#include "analyser/auxi/IndexedPriorityQueue.h"

#include <algorithm>

#include "common/exc/Exc.h"

namespace kelvor::aux {

// Heap positions run from 1 to n, so the parent of p is p / 2 and its children are 2p and 2p + 1;
// entry 0 of pq stays unused.
template <class Key, class Compare>
IndexedPriorityQueue<Key, Compare>::IndexedPriorityQueue(uint64_t n, Key defaultKey)
    : maxItems(n), defKey(defaultKey), pq(n + 1, NONE), qp(n + 1, NONE), keys(n + 1, defaultKey) {}

template <class Key, class Compare>
void IndexedPriorityQueue<Key, Compare>::reset() {
  nrQueued = 0;
  std::fill(pq.begin(), pq.end(), NONE);
  std::fill(qp.begin(), qp.end(), NONE);
  std::fill(keys.begin(), keys.end(), defKey);
}

template <class Key, class Compare>
void IndexedPriorityQueue<Key, Compare>::checkItem(uint64_t i) const {
  if (i >= maxItems) throw vesk::exc::Exc(VESK_HERE, "Priority queue overflow \n");
}

template <class Key, class Compare>
void IndexedPriorityQueue<Key, Compare>::checkNotEmpty() const {
  if (nrQueued == 0) throw vesk::exc::Exc(VESK_HERE, "Priority queue underflow\n");
}

template <class Key, class Compare>
bool IndexedPriorityQueue<Key, Compare>::contains(uint64_t i) const {
  checkItem(i);
  return qp[i] != NONE;
}

template <class Key, class Compare>
void IndexedPriorityQueue<Key, Compare>::insert(uint64_t i, Key key) {
  // contains also refuses numbers from maxItems up, so with each item queued at most once nrQueued
  // cannot outgrow the arrays.
  if (contains(i)) throw vesk::exc::Exc(VESK_HERE, "item is already in Priority queue \n");
  ++nrQueued;
  qp[i] = static_cast<int64_t>(nrQueued);
  pq[nrQueued] = static_cast<int64_t>(i);
  keys[i] = key;
  swim(nrQueued);
}

template <class Key, class Compare>
uint64_t IndexedPriorityQueue<Key, Compare>::front() const {
  checkNotEmpty();
  return static_cast<uint64_t>(pq[1]);
}

template <class Key, class Compare>
Key IndexedPriorityQueue<Key, Compare>::frontKey() const {
  checkNotEmpty();
  return keys[pq[1]];
}

template <class Key, class Compare>
void IndexedPriorityQueue<Key, Compare>::delFront() {
  checkNotEmpty();
  uint64_t f = static_cast<uint64_t>(pq[1]);
  uint64_t m = nrQueued;
  // The count drops before sink runs, so that the removed item, then at position m, is no longer
  // compared.
  nrQueued = m - 1;
  exchange(1, m);
  sink(1);
  // Must follow the exchange, which has just written m into qp[f].
  qp[f] = NONE;
  keys[f] = defKey;
  pq[m] = NONE;
}

template <class Key, class Compare>
Key IndexedPriorityQueue<Key, Compare>::getKey(uint64_t i) const {
  checkNotEmpty();
  if (!contains(i)) throw vesk::exc::Exc(VESK_HERE, "Item is not in Priority queue \n");
  return keys[i];
}

template <class Key, class Compare>
void IndexedPriorityQueue<Key, Compare>::change(uint64_t i, Key key) {
  if (!contains(i)) {
    insert(i, key);
    return;
  }
  keys[i] = key;
  uint64_t pos = static_cast<uint64_t>(qp[i]);
  swim(pos);
  // swim may have moved the item, so its position is read again instead of using pos.
  sink(static_cast<uint64_t>(qp[i]));
}

template <class Key, class Compare>
void IndexedPriorityQueue<Key, Compare>::exchange(uint64_t posA, uint64_t posB) {
  std::swap(pq[posA], pq[posB]);
  qp[pq[posA]] = static_cast<int64_t>(posA);
  qp[pq[posB]] = static_cast<int64_t>(posB);
}

template <class Key, class Compare>
void IndexedPriorityQueue<Key, Compare>::swim(uint64_t pos) {
  while (pos > 1 && greater(pos / 2, pos)) {
    exchange(pos, pos / 2);
    pos /= 2;
  }
}

template <class Key, class Compare>
void IndexedPriorityQueue<Key, Compare>::sink(uint64_t pos) {
  for (uint64_t c = 2 * pos; c <= nrQueued; c = 2 * pos) {
    // The child that belongs in front must move up, or it would end below its sibling. A last
    // parent may have one child only, hence the test against nrQueued.
    if (c < nrQueued && greater(c, c + 1)) ++c;
    if (!greater(pos, c)) break;
    exchange(pos, c);
    pos = c;
  }
}

template class IndexedPriorityQueue<float, std::greater<float>>;
template class IndexedPriorityQueue<double, std::greater<double>>;

}  // namespace kelvor::aux
