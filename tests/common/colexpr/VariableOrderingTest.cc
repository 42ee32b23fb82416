// Pairs of variables compared in guards, and the order of variables they
// give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/colexpr/GuardDependencies.h"
#include "common/colexpr/Parser.h"
#include "common/colexpr/VariableOrdering.h"
#include "common/functions/FunctionExceptions.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"

namespace {

using vesk::colexpr::environment;
using vesk::misc::colexpr_expression;
using V = std::vector<std::string>;

// One parser serves all the texts in turn, and the results keep the order of the texts, which is
// the order in which the guards are read.
std::vector<colexpr_expression> parse(const V& texts) {
  vesk::colexpr::col_expr_parser p;
  std::vector<colexpr_expression> r;
  for (const std::string& t : texts) r.emplace_back(p(t));
  return r;
}

// Variables a..d, w..z, min and exp of A = {1..3}; red and log are elements, k
// a constant.
environment sample() {
  environment env;
  env.registerIntColorset("A", vesk::ds::IntSet(1, 3));
  // The names min and exp are registered like the others but are words of the function language,
  // so guards that compare them fail in the last test.
  for (const char* v : {"a", "b", "c", "d", "w", "x", "y", "z", "min", "exp"}) env.registerVariable(v, "A");
  // The builder works on a registry of its own, and only the finished functions are registered in
  // env.
  vesk::functions::FunctionRegistry scratch;
  vesk::functions::SIMFunctionBuilder builder(scratch);
  builder.processEnum(0);
  env.registry.registerFunction("red", builder.getFunction());
  // The builder is reused, so each function is fetched right after its processEnum call: red gets
  // 0 and log gets 1.
  builder.processEnum(1);
  env.registry.registerFunction("log", builder.getFunction());
  env.registry.registerFunction("k", builder.createConstantFunction(3));
  return env;
}

// Names without a partner are sorted and lose duplicates: y, x, y gives x, y. Paired names come
// first, each followed by its partners, so a == d with b != c gives a, d, b, c. Names paired in a
// guard enter the result even if they were not given, but y > 2 has no second variable and adds
// nothing.
TEST(VariableOrdering, Orders) {
  const environment env = sample();
  const struct {
    V guards;
    V given;
    V order;
  } cases[] = {
      {{}, {"y", "x", "y"}, {"x", "y"}},
      {{"x == y"}, {"y", "x", "z"}, {"x", "y", "z"}},
      {{"x < y", "y < z"}, {"z", "y", "x"}, {"x", "y", "z"}},
      {{"a == d", "b != c"}, {}, {"a", "d", "b", "c"}},
      {{"x + w < 3"}, {"x"}, {"w", "x"}},
      {{"x == w"}, {"x"}, {"w", "x"}},
      {{"y > 2"}, {"x"}, {"x"}},
      {{"c == red", "x <= k"}, {"x", "c"}, {"c", "x"}},
      // Comparisons anywhere inside connectives count; ELEM does not.
      {{"!(z >= y) && (x \\in A || w == x)"}, {"a"}, {"w", "x", "y", "z", "a"}},
      {{"x == y", "y == x"}, {"z", "y"}, {"x", "y", "z"}},
      // Successors and predecessors are read for their variables.
      {{"+x == y", "-z < w"}, {}, {"w", "z", "x", "y"}},
      // The function language reads d as a variable, unlike its other words.
      {{"d == \"ab\" || d < x"}, {"x"}, {"d", "x"}},
  };
  for (const auto& c : cases) {
    // A copy, because variable_ordering rewrites the list it is handed and the table is const.
    V variables = c.given;
    vesk::colexpr::variable_ordering(parse(c.guards), env, variables);
    EXPECT_EQ(variables, c.order) << testing::PrintToString(c.guards);
  }
}

TEST(VariableOrdering, CountsAndTextForm) {
  const environment env = sample();
  vesk::colexpr::dependency_structure structure;
  EXPECT_EQ(structure.toString(), "");
  for (const colexpr_expression& g : parse({"x == y", "x < y && x > z", "z == red"})) {
    // Each guard gets a new generator, but all of them write into the same structure, so the
    // counts add up over the guards.
    vesk::colexpr::guard_dependencies_generator op(env, structure);
    vesk::misc::visitor_complete_tree<vesk::colexpr::guard_dependencies_generator> walk(op);
    walk.visit_(g.root());
  }
  // Each pair is counted from both sides. x and y meet in x == y and in x < y, which makes 2; x >
  // z makes 1; z == red adds nothing, since red is an element and not a variable.
  EXPECT_EQ(structure.toString(), "\n x {y: 2 z: 1 }\n\n y {x: 2 }\n\n z {x: 1 }\n");
  EXPECT_EQ(structure.lin(), (V{"x", "y", "z"}));
  // Operands waiting for their comparison must be used up once the walks are done.
  EXPECT_TRUE(structure.pending.empty());
}

TEST(VariableOrdering, OperandsThatAreNoFunctionTextLeaveTheListAlone) {
  const environment env = sample();
  const struct {
    const char* guard;
    // This is the operand printed from its tree, not cut from the guard: (x, y) comes back as
    // (x,y). In the second row the first comparison is fine and the failure comes from the next
    // one.
    const char* text;  // the operand the failure names
  } cases[] = {
      {"(x, y) == (a, b)", "(x,y)"},
      {"x == y && exp == x", "exp"},
      {"min < 2", "min"},
      {"x != log", "log"},
  };
  for (const auto& c : cases) {
    V variables{"y", "x"};
    try {
      vesk::colexpr::variable_ordering(parse({c.guard}), env, variables);
      ADD_FAILURE() << c.guard << " was ordered";
    } catch (const vesk::functions::ParseException& e) {
      EXPECT_EQ(e.toBeParsed(), c.text) << c.guard;
      EXPECT_NE(e.getMsg().find(std::string("'") + c.text + "'"), std::string::npos) << e.getMsg();
    }
    // The list still has its unsorted order y, x, so a failure must come before anything is
    // written to it, even when an earlier comparison was read well.
    EXPECT_EQ(variables, (V{"y", "x"})) << c.guard;
  }
}

}  // namespace
