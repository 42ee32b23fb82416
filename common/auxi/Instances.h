#pragma once

#include <cstdint>

namespace vesk::aux {

// Process-wide count of live objects of T, kept by T's constructors and
// destructors; single-threaded like the objects that use it.
template <class T>
uint64_t& Instances() {
  static uint64_t count = 0;
  return count;
}

}  // namespace vesk::aux
