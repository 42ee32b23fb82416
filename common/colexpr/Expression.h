// A colour expression: exactly its root node, copied deeply.
#pragma once

#include <iosfwd>
#include <utility>

#include "common/colexpr/ColexprNode.h"

namespace vesk::misc {

template <class N>
class expression {
 public:
  using node_type = N;

  expression() = default;
  explicit expression(N root) : root_(std::move(root)) {}

  N& root() { return root_; }
  const N& root() const { return root_; }

 private:
  N root_;
};

// Writes the root's text form.
std::ostream& operator<<(std::ostream& os, const expression<colexpr::colexpr_node>& e);

}  // namespace vesk::misc
