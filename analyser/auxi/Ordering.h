// An order of places or transitions: the element at each position and the
// position of each element. Elements are compared by identity.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "common/exc/Exc.h"

namespace kelvor::aux {

template <class T>
class Ordering {
 public:
  using const_iterator = typename std::vector<T>::const_iterator;

  explicit Ordering(uint32_t n) : nrPos(n), order(n, T()) {}

  // Positions may come from user files, so they are checked here.
  void assign(uint32_t pos, T e) {
    if (pos >= nrPos) {
      throw vesk::exc::Exc(VESK_HERE, "ordering position " + std::to_string(pos) + " out of range (" +
                                          std::to_string(nrPos) + " positions)");
    }
    order[pos] = e;
    idxMap[e] = pos;
  }

  const T& operator[](uint32_t pos) const { return order[pos]; }

  uint32_t getIdx(const T& e) const {
    auto it = idxMap.find(e);
    if (it == idxMap.end()) throw vesk::exc::Exc(VESK_HERE, "getting unordered element");
    return it->second;
  }

  void reverseOrdering() {
    std::vector<T> reversed(order.rbegin(), order.rend());
    order.swap(reversed);
    for (uint32_t pos = 0; pos < nrPos; ++pos) idxMap[order[pos]] = pos;
  }

  bool operator==(const Ordering& other) const { return nrPos == other.nrPos && order == other.order; }
  bool operator!=(const Ordering& other) const { return !(*this == other); }

  const_iterator begin() const { return order.begin(); }
  const_iterator end() const { return order.end(); }
  uint32_t size() const { return nrPos; }

  void output(std::ostream& os) const {
    for (const T& e : order) os << static_cast<const void*>(e);
  }

  // Writes one name per line; defined with the net's element types.
  void outputNames(std::ostream& os) const;
  std::map<std::string, T> names() const;

 private:
  uint32_t nrPos;
  std::vector<T> order;
  std::map<T, uint32_t> idxMap;
};

// Orders elements by their position in an ordering.
template <class T>
class OrderElCmp {
 public:
  explicit OrderElCmp(const Ordering<T>& ordering) : ordering_(&ordering) {}
  bool operator()(const T& a, const T& b) const { return ordering_->getIdx(a) < ordering_->getIdx(b); }

 private:
  const Ordering<T>* ordering_;
};

}  // namespace kelvor::aux
