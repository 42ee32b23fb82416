// Variables of an expression, the last node of a kind, and the parts of a
// multiset expression.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/colexpr/ExpressionCollector.h"
#include "common/colexpr/ExpressionFinder.h"
#include "common/colexpr/Parser.h"
#include "common/colexpr/VariableCollector.h"
#include "common/exc/Exc.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"

namespace {

using vesk::colexpr::col_expr_expression_collector;
using vesk::colexpr::colexpr_node;
using vesk::colexpr::environment;
using vesk::colexpr::Symbol;
using vesk::misc::colexpr_expression;
using Part = col_expr_expression_collector::expression_repr;
using Names = std::set<std::string>;

// Returns the expression by value. A reference from root() on the result is good only while that
// temporary lives, so callers use it within the same statement or copy the node.
colexpr_expression parse(const std::string& text) {
  vesk::colexpr::col_expr_parser p;
  return colexpr_expression(p(text));
}

// Builds a node by hand, for tree shapes that the tests want to feed to the collector without
// going through the parser.
colexpr_node op(Symbol::TType k, std::vector<colexpr_node> children) {
  colexpr_node n(k);
  n.children = std::move(children);
  return n;
}

// A = {1..3} with the variables x, y, z; the element red and the constant
// k are named values.
environment sample() {
  environment env;
  env.registerIntColorset("A", vesk::ds::IntSet(1, 3));
  for (const char* v : {"x", "y", "z"}) env.registerVariable(v, "A");
  vesk::functions::FunctionRegistry scratch;
  vesk::functions::SIMFunctionBuilder builder(scratch);
  // The enum value has to be processed first, since getFunction then hands out what the builder
  // holds, here the element with number 0 under the name red.
  builder.processEnum(0);
  env.registry.registerFunction("red", builder.getFunction());
  env.registry.registerFunction("k", builder.createConstantFunction(3));
  return env;
}

// Only registered variables are collected: the colour set A, the named values red and k, and the
// function name f are passed over. Names given by the caller are part of the result even if the
// expression does not use them, so "x" with z given yields x and z.
TEST(Collection, VariablesByName) {
  const environment env = sample();
  const struct {
    const char* text;
    Names given;
    Names expected;
  } cases[] = {
      {"y + x", {}, {"x", "y"}}, {"(red, k, A, x)", {}, {"x"}},
      {"f(z) == 1", {}, {"z"}},  {"[x < k] 2`(y, red) ++ z", {}, {"x", "y", "z"}},
      {"x", {"z"}, {"x", "z"}},  {"x + x", {"x"}, {"x"}},
      {"k + red", {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vesk::colexpr::collectVarNames(parse(c.text), env, c.given), c.expected) << c.text;
  }
  // The overload for several expressions returns the union of their variables in one set.
  EXPECT_EQ(vesk::colexpr::collectVarNames(std::vector<colexpr_expression>{parse("y"), parse("k + x")}, env),
            (Names{"x", "y"}));
  EXPECT_TRUE(vesk::colexpr::collectVarNames(colexpr_expression(), env).empty());

  // Auxiliary variables count as variables.
  environment withAux = env;
  // Registered in a copy, so the environment used by the checks above stays as it was.
  withAux.registerAuxilaryVariable("_A__ALL_VAR_0", "A");
  EXPECT_EQ(vesk::colexpr::collectVarNames(parse("_A__ALL_VAR_0 + x"), withAux), (Names{"_A__ALL_VAR_0", "x"}));
}

// When matches nest, the inner one wins because it is visited after the node that contains it: for
// "((y + 2) + 3)" the result is (y+2). Among siblings the one further right wins. Without a match
// the pointer is null, and a node of another kind at the root does not count.
TEST(Collection, FindExpressionReturnsTheMatchVisitedLast) {
  const struct {
    const char* text;
    Symbol::TType kind;
    const char* found;  // null: none
  } cases[] = {
      {"x + 1", Symbol::ALL, nullptr},
      {"(x + 1) + 2", Symbol::PLUS, "(x+1)"},
      {"(x + 1) * ((y + 2) + 3)", Symbol::PLUS, "(y+2)"},
      {"(x + 1, y + 2)", Symbol::PLUS, "(y+2)"},
      {"f(all, g(all))", Symbol::FUNCTION_CALL, "g(all)"},
      {"[x == 1] 2`x", Symbol::GUARD_EXPRESSION, "[(x==1)]"},
  };
  for (const auto& c : cases) {
    const std::shared_ptr<colexpr_node> found = vesk::colexpr::findExpression(parse(c.text), c.kind);
    if (c.found == nullptr) {
      EXPECT_FALSE(found) << c.text;
    } else {
      // Stops before the null pointer would be followed in the next line.
      ASSERT_TRUE(found) << c.text;
      EXPECT_EQ(found->toString(), c.found) << c.text;
    }
  }
  EXPECT_FALSE(vesk::colexpr::findExpression(colexpr_expression(), Symbol::ALL));
}

// "-" or "+", then guard | multiplicity | colour, NONE printed as "".
std::string show(const Part& p) {
  auto text = [](const colexpr_expression& e) {
    return e.root().kind == Symbol::NONE ? std::string() : e.root().toString();
  };
  // Both bars are always printed, so the position tells the fields apart: a lone 2 before y shows
  // as "+|2|y" if it is a multiplicity and as "+2||y" if it were a guard.
  return std::string(p.minus ? "-" : "+") + text(p.guard) + "|" + text(p.multiplicity) + "|" + text(p.color);
}

// The collector appends to the caller's vector as the walk proceeds. If it throws, no strings are
// returned, but the parts found so far remain in out, which the test on typing failures relies on.
std::vector<std::string> collect(const environment& env, const colexpr_node& root, std::vector<Part>& out) {
  col_expr_expression_collector collector(env, out);
  vesk::misc::visitor_incomplete_tree<col_expr_expression_collector> walk(collector);
  walk.visit_(root);
  std::vector<std::string> shown;
  for (const Part& p : out) shown.push_back(show(p));
  return shown;
}

// For tests that need only the printed form and not the parts themselves.
std::vector<std::string> collect(const environment& env, const colexpr_node& root) {
  std::vector<Part> out;
  return collect(env, root, out);
}

TEST(Collection, PartsWithSigns) {
  const environment env = sample();
  using V = std::vector<std::string>;
  // A minus belongs to the operand directly after "--" and does not carry on: in "x -- y ++ z" the
  // z is positive again. The first operand is positive. A sum in parentheses behind a guard is not
  // split and stays one colour, as in the last row.
  const struct {
    const char* text;
    V parts;
  } cases[] = {
      {"x", {"+||x"}},
      {"(x, y)", {"+||(x,y)"}},
      {"x -- y -- z", {"+||x", "-||y", "-||z"}},
      {"x ++ y -- z", {"+||x", "+||y", "-||z"}},
      {"x -- y ++ z", {"+||x", "-||y", "+||z"}},
      {"[x < 2] y", {"+(x<2)||y"}},
      {"2`y", {"+|2|y"}},
      {"[x == y] (x + 1)`(y, red) -- 3`z", {"+(x==y)|(x+1)|(y,red)", "-|3|z"}},
      {"[x > 1] (y ++ z)", {"+(x>1)||(y++z)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(collect(env, parse(c.text).root()), c.parts) << c.text;
}

// A chain of sums and differences as long as an arc of a generated net: the
// parts come out in order with their signs, and the tree is copied and freed
// without a stack frame per operand.
TEST(Collection, LongChainsOfSumsAndDifferences) {
  const environment env = sample();
  // Each pair adds one subtracted and one added operand, so 200000 pairs give 400001 parts
  // together with the leading x.
  constexpr int kPairs = 200000;
  std::string text = "x";
  for (int i = 0; i < kPairs; ++i) text += " -- y ++ z";
  const colexpr_expression e = parse(text);
  // The copy is what gets collected, so copying the deep tree is tested along with walking it, and
  // both trees are freed at the end.
  const colexpr_expression copy = e;
  std::vector<Part> out;
  collect(env, copy.root(), out);
  // Must hold before the loop, whose highest index is 2 * 199999 + 2 = 400000. The assertions
  // inside stop at the first wrong part instead of reporting thousands.
  ASSERT_EQ(out.size(), 2u * kPairs + 1);
  EXPECT_EQ(show(out[0]), "+||x");
  for (int i = 0; i < kPairs; ++i) {
    ASSERT_EQ(show(out[2 * i + 1]), "-||y") << i;
    ASSERT_EQ(show(out[2 * i + 2]), "+||z") << i;
  }
}

TEST(Collection, TypeOfTheFirstPartDecidesBetweenGuardAndMultiplicity) {
  const environment env = sample();
  colexpr_node y(Symbol::IDENT);
  y.text = "y";
  // Copied as a value, because the parsed expression it comes from is gone after this statement.
  const colexpr_node cond = parse("x > 1").root();
  const colexpr_node two = parse("2").root();
  using V = std::vector<std::string>;
  // Wrappers of the wrong kind: the type of what they hold decides.
  EXPECT_EQ(collect(env, op(Symbol::EXPRESSION, {op(Symbol::VALUE_EXPRESSION, {cond}), y})), (V{"+(x>1)||y"}));
  EXPECT_EQ(collect(env, op(Symbol::EXPRESSION, {op(Symbol::GUARD_EXPRESSION, {two}), y})), (V{"+|2|y"}));
  // With a single child there is nothing to classify; it is taken as the colour, and guard and
  // multiplicity stay empty.
  EXPECT_EQ(collect(env, op(Symbol::EXPRESSION, {y})), (V{"+||y"}));
}

TEST(Collection, MalformedTermsAndTypingFailures) {
  const environment env = sample();
  colexpr_node y(Symbol::IDENT);
  y.text = "y";
  using V = std::vector<std::string>;

  // A term of 0 or 4 children: a note on standard output and an empty part.
  testing::internal::CaptureStdout();
  const V parts =
      collect(env, op(Symbol::PLUSPLUS, {op(Symbol::EXPRESSION, {}), op(Symbol::EXPRESSION, {y, y, y, y})}));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "error in collector\nerror in collector\n");
  EXPECT_EQ(parts, (V{"+||", "+||"}));

  // The typing of a two-part term fails: the parts before it stay.
  std::vector<Part> out;
  // The first term is complete before the second fails, so exactly one part is left in out.
  EXPECT_THROW(collect(env, parse("x ++ [SUM(1, 2)] y").root(), out), vesk::exc::Exc);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(show(out[0]), "+||x");
}

TEST(Collection, VariablesOfAPart) {
  const environment env = sample();
  std::vector<Part> out;
  collect(env, parse("[x == 1] y`(z, red) ++ red").root(), out);
  ASSERT_EQ(out.size(), 2u);
  // The variables are gathered over the three fields: x comes from the guard, y from the
  // multiplicity and z from the colour, while red is a named value. The second part consists of
  // red alone and has none.
  EXPECT_EQ(vesk::colexpr::collectVarNames(out[0], env), (Names{"x", "y", "z"}));
  EXPECT_TRUE(vesk::colexpr::collectVarNames(out[1], env).empty());
}

}  // namespace
