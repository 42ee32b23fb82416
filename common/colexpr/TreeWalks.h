// The operation bases and the three walks over colour-expression trees.
// Every typing, evaluation, collection, substitution and printing step is an
// operation run by one of these walks. The walks keep their own stacks, so a
// deep tree costs heap, not call stack.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "common/colexpr/ColexprNode.h"
#include "common/colexpr/Expression.h"

namespace vesk::misc {

using colexpr_expression = expression<colexpr::colexpr_node>;

// Operations without an environment.
struct no_environment {};

// The environment that a parameterised operation, check or modifier reads.
template <class Env>
class with_environment {
 public:
  using environment_type = Env;

 protected:
  explicit with_environment(Env& env) : env_(env) {}
  Env& env_;
};

template <class R, class N = colexpr::colexpr_node>
class const_operation {
 public:
  using result_type = R;
  using node_type = N;
  using environment_type = no_environment;
  virtual ~const_operation() = default;
  virtual R pre_order(const N& node) = 0;
  virtual R post_order(const N& node) = 0;
  virtual R in_order(const N& node) = 0;
};

template <class R, class Env, class N = colexpr::colexpr_node>
class const_parameterized_operation : public const_operation<R, N>, public with_environment<Env> {
 public:
  using environment_type = Env;
  explicit const_parameterized_operation(Env& env) : with_environment<Env>(env) {}
};

template <class E>
class const_check {
 public:
  using node_type = typename E::node_type;
  using environment_type = no_environment;
  virtual ~const_check() = default;
  // True: the walk does not enter the node's children.
  virtual bool check(const node_type& node) = 0;
};

template <class E, class Env>
class const_parameterized_check : public const_check<E>, public with_environment<Env> {
 public:
  using environment_type = Env;
  explicit const_parameterized_check(Env& env) : with_environment<Env>(env) {}
};

template <class E>
class modifier {
 public:
  using node_type = typename E::node_type;
  using environment_type = no_environment;
  virtual ~modifier() = default;
  virtual void pre_order(node_type& /*node*/, const node_type& /*parent*/) {}
  virtual void post_order(node_type& /*node*/, const node_type& /*parent*/) {}
  virtual void in_order(node_type& /*node*/, const node_type& /*parent*/) {}
};

template <class E, class Env>
class parameterized_modifier : public modifier<E>, public with_environment<Env> {
 public:
  using environment_type = Env;
  explicit parameterized_modifier(Env& env) : with_environment<Env>(env) {}
};

// Result of operations that work by side effect.
template <class E>
struct result_dummy {
  colexpr::Symbol::TType kind = colexpr::Symbol::NONE;
  bool flag = true;

  result_dummy() = default;
  explicit result_dummy(colexpr::Symbol::TType k) : kind(k) {}
  void put(const result_dummy&) {}
  void finish(const result_dummy&) {}
};

// pre_order; for each child (in_order before every child but the first)
// the child's walk folded in with put; post_order folded in with finish.
template <class Op>
class visitor_complete_tree {
 public:
  using operation_type = Op;
  using result_type = typename Op::result_type;
  using environment_type = typename Op::environment_type;
  using node_type = typename Op::node_type;

  explicit visitor_complete_tree(Op& op) : op_(op) {}

  result_type visit_(const node_type& root) {
    struct Frame {
      const node_type* node;
      std::size_t next;
      result_type result;
    };
    std::vector<Frame> stack;
    stack.push_back(Frame{&root, 0, op_.pre_order(root)});
    for (;;) {
      Frame& top = stack.back();
      if (top.next < top.node->children.size()) {
        if (top.next > 0) op_.in_order(*top.node);
        const node_type& child = stack.back().node->children[stack.back().next++];
        result_type r = op_.pre_order(child);
        stack.push_back(Frame{&child, 0, std::move(r)});
        continue;
      }
      top.result.finish(op_.post_order(*top.node));
      result_type done = std::move(top.result);
      stack.pop_back();
      if (stack.empty()) return done;
      stack.back().result.put(done);
    }
  }

 private:
  Op& op_;
};

// check; the children only when check returned false.
template <class Chk>
class visitor_incomplete_tree {
 public:
  using operation_type = Chk;
  using environment_type = typename Chk::environment_type;
  using node_type = typename Chk::node_type;

  explicit visitor_incomplete_tree(Chk& chk) : chk_(chk) {}

  void visit_(const node_type& root) {
    std::vector<const node_type*> stack{&root};
    while (!stack.empty()) {
      const node_type* node = stack.back();
      stack.pop_back();
      if (chk_.check(*node)) continue;
      for (std::size_t i = node->children.size(); i-- > 0;) stack.push_back(&node->children[i]);
    }
  }

 private:
  Chk& chk_;
};

// pre_order (may replace the node); for every child, the first included,
// in_order then the child's walk; post_order (may replace the node again).
template <class Mod>
class modifier_complete_tree {
 public:
  using operation_type = Mod;
  using environment_type = typename Mod::environment_type;
  using node_type = typename Mod::node_type;

  explicit modifier_complete_tree(Mod& mod) : mod_(mod) {}

  void visit_(node_type& root, const node_type& parent) {
    struct Frame {
      node_type* node;
      const node_type* parent;
      std::size_t next;
    };
    std::vector<Frame> stack;
    mod_.pre_order(root, parent);
    stack.push_back(Frame{&root, &parent, 0});
    for (;;) {
      Frame& top = stack.back();
      if (top.next < top.node->children.size()) {
        node_type* node = top.node;
        const node_type* up = top.parent;
        std::size_t i = top.next++;
        mod_.in_order(*node, *up);
        // in_order may have rewritten the children.
        if (i >= node->children.size()) continue;
        node_type& child = node->children[i];
        mod_.pre_order(child, *node);
        stack.push_back(Frame{&child, node, 0});
        continue;
      }
      mod_.post_order(*top.node, *top.parent);
      stack.pop_back();
      if (stack.empty()) return;
    }
  }

  // A whole expression: the root's parent is a default node.
  void visit_(node_type& root) {
    const node_type none;
    visit_(root, none);
  }

 private:
  Mod& mod_;
};

}  // namespace vesk::misc

namespace vesk::colexpr {

// Walks `node` with a fresh operation of type Op over `env` and returns the
// result.
template <class Op, class Env>
typename Op::result_type walkWith(const colexpr_node& node, Env& env) {
  Op op(env);
  misc::visitor_complete_tree<Op> walk(op);
  return walk.visit_(node);
}

// Builds the operation from the environment and the parameter, walks the
// expression's root with W and returns the result.
template <class W>
typename W::result_type evalColExpr(const misc::colexpr_expression& e, typename W::environment_type& env,
                                    typename W::operation_type::parameter_type& param) {
  typename W::operation_type op(env, param);
  W walk(op);
  return walk.visit_(e.root());
}

}  // namespace vesk::colexpr
