// Orders places or transitions by their position in their net, so that maps
// and sets keyed by element pointers walk in a fixed order instead of the
// order of addresses (outputs and action lists must not depend on those).
#pragma once

#include <functional>

namespace kelvor::ptnet {

template <class T>
struct NetOrderLess {
  bool operator()(const T* a, const T* b) const {
    if (a->getIdx() != b->getIdx()) return a->getIdx() < b->getIdx();
    // Elements of different nets, or not yet added, may share an index.
    return std::less<const T*>()(a, b);
  }
};

}  // namespace kelvor::ptnet
