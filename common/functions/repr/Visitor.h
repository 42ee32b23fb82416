// The bottom-up walks on which substitution, binding and rewriting are built.
#pragma once

#include "common/functions/repr/RFDAGS.h"
#include "common/functions/repr/Reduce.h"

namespace vesk::functions {

// Children first, then the operation on the node, then its reduction. What
// the operation appends to a node is not walked by the same pass. An
// operation with a descends(node) member may keep the walk out of a node's
// children (binding must not read a count's own variables as places).
template <class Op>
class visitor {
 public:
  explicit visitor(Op& op) : op_(&op) {}
  void operator()(RFDAGS& node) const {
    bool down = true;
    if constexpr (requires(Op& o, const RFDAGS& n) { o.descends(n); }) down = op_->descends(node);
    if (down)
      for (auto& c : node.children) (*this)(c);
    (*op_)(node);
    reduce(node);
  }

 private:
  Op* op_;
};

// The same walk over a read-only tree, without reduction.
template <class Op>
class const_visitor {
 public:
  explicit const_visitor(Op& op) : op_(&op) {}
  void operator()(const RFDAGS& node) const {
    for (const auto& c : node.children) (*this)(c);
    (*op_)(node);
  }

 private:
  Op* op_;
};

}  // namespace vesk::functions
