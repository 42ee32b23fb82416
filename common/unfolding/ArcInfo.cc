/*
 * Turns the text of one arc inscription into checked parts. The parsed expression is rewritten
 * twice, the second time with the place's colour set, before variables are collected and the tree
 * is split, so both steps work on the rewritten form. Each part then has its names, its guard and
 * its colour's type checked in turn.
 */
#include "common/unfolding/ArcInfo.h"

#include "common/colexpr/TypeInference.h"
#include "common/colexpr/VariableCollector.h"
#include "common/exc/Exc.h"
#include "common/exc/LogIt.h"
#include "common/unfolding/ExpressionRewrites.h"
#include "common/unfolding/InputChecks.h"
#include "common/unfolding/NetDeclarations.h"

namespace vesk::unfolding {

namespace {

// Asked before each debug message, so the type and expression texts are only built when they will
// be logged.
bool logs() { return aux::loglevel() > 2; }

colexpr::element_descriptor typeOf(const misc::colexpr_expression& e, const colexpr::environment& env) {
  return colexpr::walkWith<colexpr::col_expr_descriptor_generator>(e.root(), env).descriptor;
}

}  // namespace

std::vector<arc_part> prepareArc(const ArcContext& ctx, const std::string& place, const std::string& inscription,
                                 std::set<std::string>& colorsets, std::set<std::string>& variables) {
  if (logs()) aux::logIt(aux::logDEBUG, true) << "arc: " << place << " --> " << inscription;
  const std::string colorset = ctx.placeColorsets[place];
  const colexpr::element_descriptor set = ctx.env.lookUpName(colorset);
  if (logs()) aux::logIt(aux::logDEBUG, true) << colorset << " --> " << set.toString();

  misc::colexpr_expression e(parseColourExpression(ctx.exprParser, ctx.exprBuilder, inscription));
  substituteColorFunctions(e, ctx.env);
  flatExpression(e, colorset, ctx.env);
  // Runs ahead of the checks, so an inscription that fails them may already have changed
  // `variables`, while `colorsets` is still untouched.
  variables = colexpr::collectVarNames(e, ctx.env, variables);

  std::vector<arc_part> parts;
  colexpr::col_expr_expression_collector collect(ctx.env, parts);
  misc::visitor_incomplete_tree<colexpr::col_expr_expression_collector> walk(collect);
  walk.visit_(e.root());

  const std::string what = "the arc expression " + place + " --> " + inscription;
  for (auto& part : parts) {
    checkNames(part.color, ctx.env, what);
    checkGuard(part.guard, ctx.env, what);
    const colexpr::element_descriptor colour = typeOf(part.color, ctx.env);
    if (logs()) aux::logIt(aux::logDEBUG, true) << part.color.root().toString() << " --> " << colour.toString();
    // The first part that does not fit raises, so the caller receives either all parts or none.
    if (!colexpr::elementOf(colour, set, ctx.env))
      throw exc::Exc(exc::Exc::FileLine{"net_unfolding", 915},
                     "miss matching type in arc expression: " + place + " --> " + inscription);
  }
  colorsets.insert(colorset);
  return parts;
}

}  // namespace vesk::unfolding
