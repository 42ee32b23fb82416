// Colours written straight from the expression against the reduction the
// unfolder falls back on: same place-name suffix, same text form, under
// every binding of the variables and both ways of resolving constants.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "GuardKit.h"
#include "common/colexpr/Parser.h"
#include "common/colexpr/Reduction.h"
#include "common/ds/IntSet.h"
#include "common/unfolding/ColourText.h"

namespace {

using vesk::colexpr::colexpr_node;
using vesk::colexpr::environment;
using vesk::colexpr::Symbol;
using vesk::unfolding::colour_text;

// x over 0..2, e over an enumeration {red, green} (by number), s over
// strings; N a constant, red and green elements.
environment colours() {
  environment env;
  kelvor::test::intVariable(env, "x", vesk::ds::IntSet(0, 2));
  vesk::ds::IntSet named(0, 1);
  auto names = std::make_shared<vesk::ds::IntSet::Names>();
  (*names)[0] = "red";
  (*names)[1] = "green";
  named.setNames(names);
  kelvor::test::intVariable(env, "e", named);
  kelvor::test::stringVariable(env, "s", "{ab,c}");
  kelvor::test::constant(env, "N", 7);
  kelvor::test::enumElement(env, "red", 0);
  kelvor::test::enumElement(env, "green", 1);
  return env;
}

colexpr_node parse(const std::string& text) {
  vesk::colexpr::col_expr_parser parser;
  return parser(text);
}

// `all` around a value, as flattening writes it.
colexpr_node all(colexpr_node value) {
  colexpr_node n(Symbol::ALL);
  n.children.push_back(std::move(value));
  return n;
}

// What the reduction gives, with `all` left out of the text as the place
// unfolding leaves it out.
std::pair<std::string, std::string> reduced(const colexpr_node& colour, const environment& env) {
  colexpr_node value = vesk::colexpr::reduce(colour, env);
  const std::string suffix = value.linearise();
  while (value.kind == Symbol::ALL && value.children.size() == 1) {
    colexpr_node child = std::move(value.children.front());
    value = std::move(child);
  }
  return {suffix, value.toString()};
}

TEST(ColourText, WritesWhatTheReductionGives) {
  const std::string texts[] = {"x",   "e",     "s",     "(x, e)",     "(e, s, x)",   "((x, e), s)",
                               "red", "green", "N",     "(N, green)", "3",           "\"lit\"",
                               "dot", "true",  "false", "name",       "(x, 2, red)", "(s, s)"};
  for (const bool resolve : {true, false}) {
    environment env = colours();
    env.resolveConstants = resolve;
    for (const auto& text : texts) {
      for (const colexpr_node& colour : {parse(text), all(parse(text))}) {
        SCOPED_TRACE(text + (resolve ? "" : " without constants") + (colour.kind == Symbol::ALL ? " in all" : ""));
        const std::optional<colour_text> written = colour_text::of(colour, env);
        ASSERT_TRUE(written.has_value());
        for (int x = 0; x <= 2; ++x) {
          for (int e = 0; e <= 1; ++e) {
            for (int s = 0; s <= 1; ++s) {
              env.setIntVarValue("x", x);
              env.setIntVarValue("e", e);
              env.setStringVarValue("s", s);
              std::string suffix = "p";
              std::string colourText;
              ASSERT_TRUE(written->fits(env));
              written->write(env, suffix, &colourText);
              const auto [wantSuffix, wantText] = reduced(colour, env);
              EXPECT_EQ(suffix, "p" + wantSuffix);
              EXPECT_EQ(colourText, wantText);
            }
          }
        }
      }
    }
  }
}

TEST(ColourText, OtherShapesAndChangedResolutionAreLeftToTheReduction) {
  environment env = colours();
  for (const std::string text : {"x + 1", "(+x)", "(-e)", "(x, x * 2)", "[x = 1]"}) {
    EXPECT_FALSE(colour_text::of(parse(text), env).has_value()) << text;
  }
  const std::optional<colour_text> written = colour_text::of(parse("(N, x)"), env);
  ASSERT_TRUE(written.has_value());
  env.resolveConstants = false;
  EXPECT_FALSE(written->fits(env));
}

TEST(ColourText, AnUnboundVariableRaisesAsTheReductionDoes) {
  environment env = colours();
  const std::optional<colour_text> written = colour_text::of(parse("(x, e)"), env);
  ASSERT_TRUE(written.has_value());
  std::string suffix;
  EXPECT_THROW(written->write(env, suffix, nullptr), vesk::exc::Exc);
  EXPECT_THROW(vesk::colexpr::reduce(parse("(x, e)"), env), vesk::exc::Exc);
}

}  // namespace
