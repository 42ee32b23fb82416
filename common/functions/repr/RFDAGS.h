// A node of a function's expression tree. Children are held by value, so a
// tree is a strict tree without sharing. A chain of n terms is a tree n
// levels deep, so copies, destruction and every walk use loops with their
// own stacks, never the call stack.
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
  RFDAGS(const RFDAGS& other);
  RFDAGS(RFDAGS&& other) noexcept = default;
  RFDAGS& operator=(const RFDAGS& other);
  // Also when other lies inside this tree (node = std::move(node.children[0])).
  RFDAGS& operator=(RFDAGS&& other) noexcept;
  ~RFDAGS();

  // The function text of the subtree; std::out_of_range when a node has
  // fewer children than its form reads.
  std::string toString() const;

  std::vector<RFDAGS> children;
  Symbol::TType type;
  double value = 0.0;
  std::string name;
  unsigned id = UNBOUND;

 private:
  // This node's own fields, without children.
  struct Alone {};
  RFDAGS(Alone, const RFDAGS& other) : type(other.type), value(other.value), name(other.name), id(other.id) {}
};

}  // namespace vesk::functions
