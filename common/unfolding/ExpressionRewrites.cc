/*
 * Both rewrites follow one pattern: an operation built over the environment is handed to a tree
 * walk that changes the expression in place from its root, with the tree logged before and after.
 * Callers get the result through the reference they passed in.
 */
#include "common/unfolding/ExpressionRewrites.h"

#include <vector>

#include "common/colexpr/DefaultExpressionCreator.h"
#include "common/colexpr/FunctionInstantiator.h"
#include "common/colexpr/VariableSubstituter.h"
#include "common/exc/LogIt.h"

namespace vesk::unfolding {

namespace {

void logExpression(const char* what, const misc::colexpr_expression& e) {
  // The level is tested first because toString writes out the whole tree, which would cost time on
  // each rewrite even when nothing is logged.
  if (aux::loglevel() > 2) aux::logIt(aux::logDEBUG, true) << what << e.root().toString();
}

}  // namespace

void substituteColorFunctions(misc::colexpr_expression& e, colexpr::environment& env) {
  logExpression("expression before function substitution: ", e);
  colexpr::col_expr_function_instantiator instantiate(env);
  misc::modifier_complete_tree<colexpr::col_expr_function_instantiator> walk(instantiate);
  walk.visit_(e.root());
  logExpression("expression after function substitution: ", e);
}

void flatExpression(misc::colexpr_expression& e, const std::string& colorset, colexpr::environment& env) {
  logExpression("expression before flattening: ", e);
  std::vector<std::string> preset;
  colexpr::DefaultExpressionCreator creator(env, preset, colorset, std::string());
  colexpr::col_expr_variable_substituter flatten(creator);
  misc::modifier_complete_tree<colexpr::col_expr_variable_substituter> walk(flatten);
  walk.visit_(e.root());
  logExpression("expression after flattening: ", e);
}

}  // namespace vesk::unfolding
