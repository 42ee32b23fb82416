// One record of the zero-suppressed package's node table: four 32-bit
// words. The set of a node is the set of `low` together with the set of
// `high` with the node's variable added to every marking.
#pragma once

#include <cstdint>

namespace vesk::zbdd {

struct Node {
  // Zeroes level and next only; the table's fresh memory is zero anyway.
  Node() : level(0), next(0) {}

  uint32_t low;   // the variable is 0
  uint32_t high;  // the variable is 1; never 0 in a stored node
  // The variable; while the node is free, the index of the next free node.
  uint32_t level;
  // Bit 0: mark bit; bits 1 to 31: next node of the same unique-table chain.
  uint32_t next;

  bool isMarked() const { return (next & 1u) != 0; }
  uint32_t chainNext() const { return next >> 1; }
};

}  // namespace vesk::zbdd
