/*
 * Gathers the names of the variables used in colour expressions. The walk tests each node it
 * reaches and does not go below an identifier. The overloads for lists and for guarded terms pass
 * the names found so far from one expression to the next, so the result is one set without
 * duplicates.
 */
#include "common/colexpr/VariableCollector.h"

namespace vesk::colexpr {

bool col_expr_variable_collector::check(const colexpr_node& node) {
  if (node.kind != Symbol::IDENT) return false;
  // An identifier can also name a function or a colour set; those are skipped.
  if (env_.isVariable(node.text)) names.insert(node.text);
  return true;
}

std::set<std::string> collectVarNames(const misc::colexpr_expression& e, const environment& env,
                                      const std::set<std::string>& names) {
  col_expr_variable_collector collector(env, names);
  misc::visitor_incomplete_tree<col_expr_variable_collector> walk(collector);
  walk.visit_(e.root());
  return std::move(collector.names);
}

std::set<std::string> collectVarNames(const misc::colexpr_expression& e, const environment& env) {
  return collectVarNames(e, env, std::set<std::string>());
}

std::set<std::string> collectVarNames(const std::vector<misc::colexpr_expression>& list, const environment& env) {
  std::set<std::string> names;
  // The result replaces names, so each call must return the names it was given along with its own.
  for (const misc::colexpr_expression& e : list) names = collectVarNames(e, env, names);
  return names;
}

std::set<std::string> collectVarNames(const col_expr_expression_collector::expression_repr& part,
                                      const environment& env) {
  std::set<std::string> names = collectVarNames(part.guard, env);
  names = collectVarNames(part.multiplicity, env, names);
  return collectVarNames(part.color, env, names);
}

}  // namespace vesk::colexpr
