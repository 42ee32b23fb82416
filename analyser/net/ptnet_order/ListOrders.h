// The orders of places and of transitions alike that take the net's list
// as it is, shuffled, or sorted by name: byte-wise or alpha-numerically.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "analyser/net/ptnet_order/OrderRandom.h"
#include "common/auxi/AlphaNum.h"

namespace kelvor::ptnet {

// The ordering that puts the elements in the list's order.
template <class Ordering, class E>
std::unique_ptr<Ordering> orderOf(const std::vector<E*>& elements) {
  auto ordering = std::make_unique<Ordering>(static_cast<uint32_t>(elements.size()));
  for (uint32_t i = 0; i < elements.size(); ++i) ordering->assign(i, elements[i]);
  return ordering;
}

template <class E>
std::vector<E*> shuffled(std::vector<E*> elements) {
  shuffleForOrder(elements);
  return elements;
}

// std::string compares its bytes as unsigned characters.
struct ByName {
  template <class E>
  bool operator()(const E* a, const E* b) const {
    return a->getName() < b->getName();
  }
};

struct ByAlphaNum {
  template <class E>
  bool operator()(const E* a, const E* b) const {
    return zimq::alphanum_comp(a->getName(), b->getName()) < 0;
  }
};

template <class E, class Cmp>
std::vector<E*> sorted(std::vector<E*> elements, Cmp cmp) {
  std::sort(elements.begin(), elements.end(), cmp);
  return elements;
}

}  // namespace kelvor::ptnet
