// The prepared arcs of a coloured transition: each arc inscription parsed,
// rewritten, split into its parts and its colour's type checked against the
// place's colour set, once per transition and before any binding. Whether a
// colour belongs to a constrained set is decided for the colour itself, per
// binding: no guard of the part stands for it.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/andl/Net.h"
#include "common/colexpr/Environment.h"
#include "common/colexpr/ExpressionCollector.h"
#include "common/colexpr/Parser.h"
#include "common/colexpr/TreeBuilder.h"

namespace vesk::unfolding {

using arc_part = colexpr::col_expr_expression_collector::expression_repr;

struct conditionInfo {
  std::string placeName;
  andl::CondType type;
  std::vector<arc_part> parts;
};

struct updateInfo {
  std::string placeName;
  andl::UpdateType type;
  std::vector<arc_part> parts;
};

struct ArcContext {
  colexpr::parser& exprParser;
  colexpr::builder& exprBuilder;
  colexpr::environment& env;
  // Coloured place to its colour set; a place it lacks is entered with none.
  std::map<std::string, std::string>& placeColorsets;
};

// The parts of one arc inscription. Adds the inscription's variables to
// `variables` and, once the parts passed the type check, the place's colour
// set to `colorsets`. A part whose colour is no element of the place's
// colour set raises vesk::exc::Exc.
std::vector<arc_part> prepareArc(const ArcContext& ctx, const std::string& place, const std::string& inscription,
                                 std::set<std::string>& colorsets, std::set<std::string>& variables);

}  // namespace vesk::unfolding
