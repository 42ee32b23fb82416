// Finds the node of a kind that a pre-order walk meets last: of two nested
// matches the inner one, of two side by side the later one.
#pragma once

#include <memory>

#include "common/colexpr/Environment.h"
#include "common/colexpr/TreeWalks.h"

namespace vesk::colexpr {

class col_expr_expression_finder
    : public misc::const_parameterized_operation<misc::result_dummy<misc::colexpr_expression>, const environment> {
 public:
  using result = misc::result_dummy<misc::colexpr_expression>;

  col_expr_expression_finder(const environment& env, Symbol::TType kind)
      : const_parameterized_operation(env), kind_(kind) {}

  result pre_order(const colexpr_node& node) override;
  result post_order(const colexpr_node& node) override { return result(node.kind); }
  result in_order(const colexpr_node& node) override { return result(node.kind); }

  // A copy of the match with its subtree; empty when there was none.
  const std::shared_ptr<colexpr_node>& found() const { return found_; }

 private:
  std::shared_ptr<colexpr_node> found_;
  Symbol::TType kind_;
};

std::shared_ptr<colexpr_node> findExpression(const misc::colexpr_expression& e, Symbol::TType kind);

}  // namespace vesk::colexpr
