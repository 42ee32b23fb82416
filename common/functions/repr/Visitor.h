// The bottom-up walks on which substitution, binding and rewriting are built.
#pragma once

#include <utility>
#include <vector>

#include "common/functions/repr/RFDAGS.h"
#include "common/functions/repr/Reduce.h"

namespace vesk::functions {

// Children first, then the operation on the node, then its reduction. What
// the operation appends to a node is not walked by the same pass. An
// operation with a descends(node) member may keep the walk out of a node's
// children (binding must not read a count's own variables as places). The
// walk keeps its own stack, so any depth is walked.
template <class Op>
class visitor {
 public:
  explicit visitor(Op& op) : op_(&op) {}
  void operator()(RFDAGS& root) const {
    struct Frame {
      RFDAGS* node;
      size_t next;
      int firstSlot;
    };
    std::vector<Frame> stack{{&root, 0, unknownSlot}};
    while (!stack.empty()) {
      Frame& f = stack.back();
      if (f.next == 0 && !descends(*f.node)) f.next = f.node->children.size() + 1;
      if (f.next < f.node->children.size()) {
        stack.push_back({&f.node->children[f.next++], 0, unknownSlot});
        continue;
      }
      RFDAGS& node = *f.node;
      const int firstSlot = f.firstSlot;
      stack.pop_back();
      const Symbol::TType before = node.type;
      (*op_)(node);
      // An operation that made the node something else leaves nothing known.
      const int done = reduce(node, node.type == before ? firstSlot : unknownSlot);
      if (!stack.empty() && stack.back().next == 1) stack.back().firstSlot = done;
    }
  }

 private:
  bool descends(const RFDAGS& node) const {
    if constexpr (requires(Op & o, const RFDAGS& n) { o.descends(n); })
      return op_->descends(node);
    else
      return true;
  }

  Op* op_;
};

// The same walk over a read-only tree, without reduction.
template <class Op>
class const_visitor {
 public:
  explicit const_visitor(Op& op) : op_(&op) {}
  void operator()(const RFDAGS& root) const {
    std::vector<std::pair<const RFDAGS*, size_t>> stack{{&root, 0}};
    while (!stack.empty()) {
      auto& [node, next] = stack.back();
      if (next < node->children.size()) {
        stack.push_back({&node->children[next++], 0});
        continue;
      }
      const RFDAGS& done = *node;
      stack.pop_back();
      (*op_)(done);
    }
  }

 private:
  Op* op_;
};

}  // namespace vesk::functions
