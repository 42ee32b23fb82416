// The variables a colour expression uses: identifiers that the environment
// knows as variables, auxiliary ones included. Names of colour sets,
// constants, elements and called colour functions are not collected.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "common/colexpr/Environment.h"
#include "common/colexpr/ExpressionCollector.h"
#include "common/colexpr/TreeWalks.h"

namespace vesk::colexpr {

// Run with visitor_incomplete_tree; adds to `names`.
class col_expr_variable_collector
    : public misc::const_parameterized_check<misc::colexpr_expression, const environment> {
 public:
  explicit col_expr_variable_collector(const environment& env) : const_parameterized_check(env) {}
  col_expr_variable_collector(const environment& env, const std::set<std::string>& given)
      : const_parameterized_check(env), names(given) {}

  bool check(const colexpr_node& node) override;

  std::set<std::string> names;
};

std::set<std::string> collectVarNames(const misc::colexpr_expression& e, const environment& env);
// `names` together with the variables of e.
std::set<std::string> collectVarNames(const misc::colexpr_expression& e, const environment& env,
                                      const std::set<std::string>& names);
std::set<std::string> collectVarNames(const std::vector<misc::colexpr_expression>& list, const environment& env);
// The variables of the part's guard, multiplicity and colour.
std::set<std::string> collectVarNames(const col_expr_expression_collector::expression_repr& part,
                                      const environment& env);

}  // namespace vesk::colexpr
