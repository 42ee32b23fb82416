// Copies between vectors and sets.
#pragma once

#include <set>
#include <vector>

namespace vesk::aux {

// Duplicates are merged.
template <class T>
std::set<T> toSet(const std::vector<T>& elements) {
  return std::set<T>(elements.begin(), elements.end());
}

// The elements in set order.
template <class T>
std::vector<T> toVector(const std::set<T>& elements) {
  return std::vector<T>(elements.begin(), elements.end());
}

}  // namespace vesk::aux
