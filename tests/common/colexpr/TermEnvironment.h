// The small net of colour sets, variables and named values that the tests
// of reduction, guard truth and the colour-resolving printer evaluate in.
#pragma once

#include <string>

#include "common/colexpr/ColexprNode.h"
#include "common/colexpr/Environment.h"
#include "common/colexpr/Parser.h"
#include "tests/common/colexpr/Trees.h"

namespace vesk::colexpr::terms {

// N = {1..5} (cyclic), B = {false, true}, Col = {red, green, blue} with its
// elements in the registry, S = {a,b,c}, CS a constrained set; x and y of
// N, b of B, c of Col, s of S, z of N never bound; k = 5 a named constant.
inline environment sample(int x, int y = 1, const std::string& s = "b") {
  environment env;
  env.registerIntColorset("N", ds::IntSet(1, 5));
  ds::IntSet bools(0, 1);
  bools.addEnum(0, "false");
  bools.addEnum(1, "true");
  env.registerIntColorset("B", bools);
  ds::IntSet colours(0, 2);
  const char* names[] = {"red", "green", "blue"};
  for (int i = 0; i < 3; ++i) {
    colours.addEnum(i, names[i]);
    trees::enumElement(env, names[i], i);
  }
  env.registerIntColorset("Col", colours);
  env.registerStringColorset("S", ds::StringSet(std::string("{a,b,c}")));
  element_descriptor constrained(element_descriptor::CONSTRAINED_SET, "n");
  constrained.constraint = "(x>1)";
  env.registerColorset("CS", constrained, "N[x>1]");
  trees::constant(env, "k", 5);
  for (const char* v : {"x", "y", "z"}) env.registerVariable(v, "N");
  env.registerVariable("b", "B");
  env.registerVariable("c", "Col");
  env.registerVariable("s", "S");
  env.setIntVarValue("x", x);
  env.setIntVarValue("y", y);
  env.setIntVarValue("b", 1);
  env.setIntVarValue("c", 1);
  env.setStringVarValue("s", s);
  return env;
}

inline colexpr_node parse(const std::string& text) {
  col_expr_parser parser;
  return parser(text);
}

}  // namespace vesk::colexpr::terms
