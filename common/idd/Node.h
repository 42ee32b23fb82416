// One record of the interval package's node table.
//
// A node with bounds b1 < ... < bn and children c0..cn maps a value x of its
// variable to c0 for x in [0, b1), to ci for x in [bi, bi+1), and to cn for
// x in [bn, oo).
#pragma once

#include <cstdint>

#include "common/ulist/UList.h"

namespace vesk::idd {

struct Node {
  vesk::ulist::UList children;
  vesk::ulist::UList bounds;
  // The variable; while the node is free, the index of the next free node.
  uint32_t level = 0;
  // Bit 0: mark bit; bits 1 to 31: next node of the same unique-table chain.
  uint32_t next = 0;
  // Zero when the table is made; the package never touches it afterwards.
  // Left to the state index of the numerical analyses.
  uint32_t spare = 0;

  bool isMarked() const { return (next & 1u) != 0; }
  uint32_t chainNext() const { return next >> 1; }
};

// The bounds list of a or b that their merged partition (m bounds) equals,
// or null. The merge holds every bound of both, so a list of m bounds of
// either one is the merge.
inline const vesk::ulist::UList* mergedBounds(const Node& a, const Node& b, uint32_t m) {
  if (a.bounds.size() == m) return &a.bounds;
  if (b.bounds.size() == m) return &b.bounds;
  return nullptr;
}

}  // namespace vesk::idd
