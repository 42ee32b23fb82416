// Modifiers that put given trees in place of nodes: by an identifier's
// name, or by node kind. Replacements happen after a node's children were
// walked, so an inserted tree is never searched itself.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "common/colexpr/Environment.h"
#include "common/colexpr/TreeWalks.h"

namespace vesk::colexpr {

// Replaces every IDENT whose name is a key of the map by a copy of its tree.
class col_expr_name_substituter : public misc::parameterized_modifier<misc::colexpr_expression, const environment> {
 public:
  col_expr_name_substituter(const environment& env, const std::map<std::string, colexpr_node>& substitutions)
      : parameterized_modifier(env), substitutions_(substitutions) {}

  void post_order(colexpr_node& node, const colexpr_node& parent) override;

 private:
  const std::map<std::string, colexpr_node>& substitutions_;
};

// Replaces every node of one kind by a copy of the replacement.
class col_expr_expression_substituter : public misc::modifier<misc::colexpr_expression> {
 public:
  col_expr_expression_substituter(Symbol::TType kind, colexpr_node replacement)
      : kind_(kind), replacement_(std::move(replacement)) {}

  void post_order(colexpr_node& node, const colexpr_node& parent) override;

 private:
  Symbol::TType kind_;
  colexpr_node replacement_;
};

}  // namespace vesk::colexpr
