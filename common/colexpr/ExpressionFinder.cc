/*
 * Walks a whole expression with a finder that keeps a copy of the matching node.
 */
#include "common/colexpr/ExpressionFinder.h"

namespace vesk::colexpr {

col_expr_expression_finder::result col_expr_expression_finder::pre_order(const colexpr_node& node) {
  if (node.kind == kind_) found_ = std::make_shared<colexpr_node>(node);
  return result(node.kind);
}

std::shared_ptr<colexpr_node> findExpression(const misc::colexpr_expression& e, Symbol::TType kind) {
  // An empty environment is enough here, since the match compares node kinds only.
  const environment env;
  col_expr_expression_finder finder(env, kind);
  misc::visitor_complete_tree<col_expr_expression_finder> walk(finder);
  walk.visit_(e.root());
  return finder.found();
}

}  // namespace vesk::colexpr
