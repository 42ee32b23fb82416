// Flattening: every `all` and `auto` gets the default expression of the
// colour set at its position as its child, and every variable of a product
// colour set becomes the tuple of auxiliary variables of its components.
#pragma once

#include <deque>
#include <string>

#include "common/colexpr/DefaultExpressionCreator.h"
#include "common/colexpr/Parser.h"
#include "common/colexpr/TreeWalks.h"

namespace vesk::colexpr {

// Run with modifier_complete_tree over the root. An `all` or `auto` that
// already has its child is left alone, so flattening twice adds nothing.
// `all`, `auto` or a product variable at a tuple position that no component
// type names (past the type list, or inside a tuple directly in a tuple)
// raises vesk::exc::Exc naming it.
class col_expr_variable_substituter : public misc::modifier<misc::colexpr_expression> {
 public:
  explicit col_expr_variable_substituter(DefaultExpressionCreator& creator);

  void pre_order(colexpr_node& node, const colexpr_node& parent) override;
  void post_order(colexpr_node& node, const colexpr_node& parent) override;

 private:
  // The colour set of a position; unknown where the type list ends, and
  // then `tuple` holds the text of the tuple for messages.
  struct Context {
    std::string colorset;
    bool known;
    std::string tuple;
  };

  void expand(colexpr_node& node, const char* prefix);
  const Context& known(const colexpr_node& node) const;

  DefaultExpressionCreator& creator_;
  std::deque<Context> colorsets_;
  colexpr_node_parser parser_;
};

}  // namespace vesk::colexpr
