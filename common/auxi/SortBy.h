#pragma once

#include <algorithm>

namespace vesk::aux {

// Sorts so that key(element) ascends under compare (not stable).
template <class It, class Key, class Compare>
void sort_by(It first, It last, Key key, Compare compare) {
  std::sort(first, last, [&](const auto& a, const auto& b) { return compare(key(a), key(b)); });
}

}  // namespace vesk::aux
