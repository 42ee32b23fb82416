#pragma once

#include <utility>

namespace vesk::aux {

// A pair kept with the smaller value first, so {a,b} and {b,a} are one key.
template <class T>
struct ordered_pair {
  ordered_pair(const T& a, const T& b) : first(b < a ? b : a), second(b < a ? a : b) {}
  T first;
  T second;
  bool operator<(const ordered_pair& o) const { return first < o.first || (!(o.first < first) && second < o.second); }
  bool operator==(const ordered_pair& o) const { return first == o.first && second == o.second; }
};

}  // namespace vesk::aux
