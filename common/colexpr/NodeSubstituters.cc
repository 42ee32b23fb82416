/*
 * Assigns a stored tree over each matching node, one modifier matching identifier names and the
 * other node kinds.
 */
#include "common/colexpr/NodeSubstituters.h"

namespace vesk::colexpr {

void col_expr_name_substituter::post_order(colexpr_node& node, const colexpr_node&) {
  if (node.kind != Symbol::IDENT) return;
  const auto found = substitutions_.find(node.text);
  if (found != substitutions_.end()) node = found->second;
}

void col_expr_expression_substituter::post_order(colexpr_node& node, const colexpr_node&) {
  if (node.kind == kind_) node = replacement_;
}

}  // namespace vesk::colexpr
