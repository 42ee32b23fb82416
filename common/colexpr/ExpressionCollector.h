// Splits a multiset expression (an arc inscription or a marking) into its
// parts, each with its sign, guard, multiplicity and colour.
#pragma once

#include <vector>

#include "common/colexpr/Environment.h"
#include "common/colexpr/TreeWalks.h"

namespace vesk::colexpr {

// Run with visitor_incomplete_tree over the root; check descends on its own.
class col_expr_expression_collector
    : public misc::const_parameterized_check<misc::colexpr_expression, const environment> {
 public:
  struct expression_repr {
    // A later operand of a "--".
    bool minus = false;
    // NONE when the part has no guard, resp. no multiplicity.
    misc::colexpr_expression guard;
    misc::colexpr_expression multiplicity;
    misc::colexpr_expression color;
  };

  col_expr_expression_collector(const environment& env, std::vector<expression_repr>& out)
      : const_parameterized_check(env), out_(out) {}

  // Always true: the walk itself only looks at the root.
  bool check(const colexpr_node& node) override;

 private:
  void collectTerm(const colexpr_node& node);

  std::vector<expression_repr>& out_;
  bool subtracting_ = false;
};

}  // namespace vesk::colexpr
