// What a diagram handle does to its package's external-reference counts when
// it is assigned, moved into or destroyed. Count and Uncount are the
// package's own (Uncount throws on a root nobody holds).
#pragma once

#include <cstdint>

#include "common/exc/Exc.h"
#include "common/exc/Messages.h"

namespace vesk::dd {

template <void (*Count)(uint32_t), void (*Uncount)(uint32_t)>
struct HandleRefs {
  // root takes the value from, counted.
  static void assign(uint32_t& root, uint32_t from) {
    if (root == from) return;
    Uncount(root);
    root = from;
    Count(root);
  }
  // root takes from's count; from becomes the empty set.
  static void moveAssign(uint32_t& root, uint32_t& from) {
    if (&root == &from) return;
    const uint32_t old = root;
    root = from;
    from = 0;
    Uncount(old);
  }
  static void release(uint32_t root) noexcept {
    try {
      Uncount(root);
    } catch (const vesk::exc::Exc& e) {
      // A destructor must not throw; the table is broken beyond repair.
      ERROR("%s\n", e.what());
    }
  }
};

}  // namespace vesk::dd
