// A node of a function's expression tree. Children are held by value, so a
// tree is a strict tree without sharing; every walk recurses from the root.
#pragma once

#include <string>
#include <vector>

#include "common/functions/Symbol.h"

namespace vesk::functions {

class RFDAGS {
 public:
  static constexpr unsigned UNBOUND = 4294967295u;

  explicit RFDAGS(Symbol::TType t) : type(t) {}
  RFDAGS(Symbol::TType t, const RFDAGS& a, const RFDAGS& b) : children{a, b}, type(t) {}

  // The function text of the subtree; std::out_of_range when a node has
  // fewer children than its form reads.
  std::string toString() const;

  std::vector<RFDAGS> children;
  Symbol::TType type;
  double value = 0.0;
  std::string name;
  unsigned id = UNBOUND;
};

}  // namespace vesk::functions
