// Binary heap over the item numbers 0..n-1 with changeable keys. With
// std::greater as the comparison the smallest key is in front. Equal keys
// never pass each other, which later ordering results depend on.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace kelvor::aux {

template <class Key, class Compare = std::greater<Key>>
class IndexedPriorityQueue {
 public:
  static constexpr int64_t NONE = -1;

  IndexedPriorityQueue(uint64_t n, Key defaultKey);

  void reset();
  bool contains(uint64_t i) const;
  void insert(uint64_t i, Key key);
  uint64_t front() const;
  Key frontKey() const;
  void delFront();
  Key getKey(uint64_t i) const;
  void change(uint64_t i, Key key);
  uint64_t size() const { return nrQueued; }
  bool empty() const { return nrQueued == 0; }

 private:
  bool greater(uint64_t posA, uint64_t posB) const { return cmp(keys[pq[posA]], keys[pq[posB]]); }
  void exchange(uint64_t posA, uint64_t posB);
  void swim(uint64_t pos);
  void sink(uint64_t pos);
  void checkNotEmpty() const;
  void checkItem(uint64_t i) const;

  uint64_t maxItems;
  Key defKey;
  uint64_t nrQueued = 0;
  std::vector<int64_t> pq;
  std::vector<int64_t> qp;
  std::vector<Key> keys;
  Compare cmp;
};

extern template class IndexedPriorityQueue<float, std::greater<float>>;
extern template class IndexedPriorityQueue<double, std::greater<double>>;

}  // namespace kelvor::aux
