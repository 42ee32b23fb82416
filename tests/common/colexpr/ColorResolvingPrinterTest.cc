// Markings and arc weights printed with their colours resolved.
#include <gtest/gtest.h>

#include <string>

#include "common/colexpr/ColorResolvingPrinter.h"
#include "common/exc/Exc.h"
#include "tests/common/colexpr/TermEnvironment.h"

namespace {

using namespace vesk::colexpr;
using terms::parse;
using terms::sample;

// The walk calls the printer back while it visits the tree and the text builds up inside the
// printer, so str() is read after visit_ has finished.
std::string print(const colexpr_node& tree, environment& env, const std::string& suffix) {
  stringBuilderWithColorResolution printer(env, suffix);
  vesk::misc::visitor_complete_tree<stringBuilderWithColorResolution> walk(printer);
  walk.visit_(tree);
  return printer.str();
}

// A plain place takes the suffix, while a constant, an element and the value of a colour variable
// do not. The index and brace forms supply their own ending instead: with suffix _1, p[x] gives
// p_3, and with suffix _2, {q, x} gives q_3 while the plain q beside it gives q_2.
TEST(ColorResolvingPrinter, NamesGetTheColourVariablesTheirValues) {
  struct Case {
    const char* text;
    const char* suffix;
    const char* printed;
  };
  // x = 3, s = "b"; k is a constant, red an element, p and q are places.
  const Case cases[] = {
      {"p + 2", "_1", "(p_1+2)"},
      {"p", "", "p"},
      {"k * p", "_1", "(k*p_1)"},
      {"red + p", "_1_a", "(red+p_1_a)"},
      {"x * s", "_1", "(3*b)"},
      {"p[x]", "_1", "p_3"},
      {"{q, x} + q", "_2", "(q_3+q_2)"},
      {"{u, v, k} * u", "_2", "(u_v_k*u_2)"},
      {"min(p, 2 * q)", "_4", "min(p_4,(2*q_4))"},
      {"\"p\"", "_1", "\"p\""},
      {"all", "_1", ""},
  };
  for (const Case& c : cases) {
    // A new environment per row keeps the rows independent of their order.
    environment env = sample(3);
    EXPECT_EQ(print(parse(c.text), env, c.suffix), c.printed) << c.text;
  }
}

// The keyword nodes carry a child expression, and that child is printed in their stead: ALL over
// (x, s) gives (3,b), and q under AUTO takes the suffix as a plain place does.
TEST(ColorResolvingPrinter, FlattenedKeywordsPrintTheirDefaultExpression) {
  environment env = sample(3);
  colexpr_node all(Symbol::ALL);
  all.children.push_back(parse("(x, s)"));
  colexpr_node autoColour(Symbol::AUTO);
  autoColour.children.push_back(parse("q"));
  EXPECT_EQ(print(trees::bin(Symbol::PLUS, all, autoColour), env, "_1"), "((3,b)+q_1)");
}

TEST(ColorResolvingPrinter, UnboundVariablesAndUnprintableKindsRaise) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"p + z", "accessing unspecified value for variable: z\n"},
      {"SUM(p, 1)", "illegal operator in stringBuilder::pre_order <SUM>\n"},
  };
  for (const Case& c : cases) {
    environment env = sample(3);
    try {
      print(parse(c.text), env, "_1");
      // Reached when print returns normally; without it a row that raises nothing would pass
      // unnoticed.
      ADD_FAILURE() << c.text << " printed";
    } catch (const vesk::exc::Exc& e) {
      EXPECT_EQ(e.getMsg(), c.message) << c.text;
    }
  }
}

}  // namespace
