// Bindings that the constraint-solver guard engine finds for guards, their
// order, and the guards it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/colexpr/Parser.h"
#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/unfolding/gecode/GecodeGuardRepresentation.h"

namespace {

using vesk::colexpr::environment;
using vesk::ds::IntSet;
using vesk::ds::StringSet;
using vesk::unfolding::gecode_guard_representation;
using Guards = std::vector<vesk::misc::expression<vesk::colexpr::colexpr_node>>;
using Names = std::vector<std::string>;

// Registers a value under a name, either as an integer constant or, with element set, as an
// element of an enumeration. Guards may use both kinds of name.
void named(environment& env, const std::string& name, int value, bool element) {
  vesk::functions::SIMFunctionBuilder builder(env.registry);
  if (element)
    builder.processEnum(value);
  else
    builder.processInteger(value);
  env.registry.registerFunction(name, builder.getFunction());
}

// x, y, z of A = 1..3; p, q of C = 1..2; b of B = {1,2,5..7}; e of the empty
// set E; s of the string set S; N = 2 a constant, red = 3 an element.
environment sample() {
  environment env;
  env.registerIntColorset("A", IntSet(1, 3));
  env.registerIntColorset("C", IntSet(1, 2));
  // The gap between 2 and 5 makes a set of several ranges, so an engine that took just the bounds
  // would offer 3 and 4 too.
  env.registerIntColorset("B", IntSet("{1,2,5..7}"));
  env.registerIntColorset("E", IntSet());
  env.registerStringColorset("S", StringSet(std::string("{a,b}")));
  for (const char* v : {"x", "y", "z"}) env.registerVariable(v, "A");
  env.registerVariable("p", "C");
  env.registerVariable("q", "C");
  env.registerVariable("b", "B");
  env.registerVariable("e", "E");
  env.registerVariable("s", "S");
  named(env, "N", 2, false);
  named(env, "red", 3, true);
  return env;
}

// One expression per text, in the given order; no texts give an empty list, which stands for no
// guard.
Guards parse(const std::vector<std::string>& texts) {
  vesk::colexpr::col_expr_parser parser;
  Guards guards;
  for (const auto& t : texts) guards.emplace_back(parser(t));
  return guards;
}

// Every solution as "(v1,v2,...)" in position order; the caller deletes
// each one, and an exhausted search stays exhausted.
std::vector<std::string> solutions(gecode_guard_representation& r, const Names& positions) {
  using solution = gecode_guard_representation::solution_type;
  std::vector<std::string> out;
  // reset() gets its argument before it deletes the old solution, so the engine is asked for the
  // next one while the previous one is still alive.
  for (std::unique_ptr<solution> s(r.next()); s; s.reset(r.next())) {
    std::string line;
    // With no positions the line stays empty, and a solution without variables is written as "()".
    for (const auto& n : positions) line += (line.empty() ? "" : ",") + std::to_string(s->getValue(n));
    out.push_back("(" + line + ")");
  }
  EXPECT_EQ(r.next(), nullptr);
  EXPECT_EQ(r.next(), nullptr);
  return out;
}

struct Case {
  const char* what;
  // The names as the caller passes them; positions below is what the engine turns this vector
  // into, including variables that occur in a guard only.
  Names vars;
  std::vector<std::string> guards;
  bool negate;
  Names positions;
  // Follows from a guard being given, not from a binding being found: it is false in the rows
  // without guards although they list bindings, and true for 2 < 1, which has none.
  bool hasSolutions;
  std::vector<std::string> expected;
};

// Solutions come sorted by the first position, then the second, and so on. In the row "no guard
// holds" both x == 1 and y >= 3 must fail, which leaves x in 2..3 and y in 1..2. In "connectives"
// x=3 satisfies the first part with any y, and the second part adds (2,1). In "sum" x=3 would need
// y=4, which A lacks.
TEST(GecodeGuardRepresentation, FindsTheBindingsInLexicographicOrder) {
  const std::vector<std::string> allXY = {"(1,1)", "(1,2)", "(1,3)", "(2,1)", "(2,2)",
                                          "(2,3)", "(3,1)", "(3,2)", "(3,3)"};
  const std::vector<Case> cases = {
      {"no guard", {"q", "p"}, {}, false, {"p", "q"}, false, {"(1,1)", "(1,2)", "(2,1)", "(2,2)"}},
      // Nothing is posted, so only hasSolutions stops the enumeration.
      {"no guard, negated", {"q", "p"}, {}, true, {"p", "q"}, false, {"(1,1)", "(1,2)", "(2,1)", "(2,2)"}},
      {"no variables, guard holds", {}, {"[1 < 2]"}, false, {}, true, {"()"}},
      {"no variables, guard fails", {}, {"[2 < 1]"}, false, {}, true, {}},
      {"ranges of the colour set", {"b"}, {}, false, {"b"}, false, {"(1)", "(2)", "(5)", "(6)", "(7)"}},
      {"empty colour set", {"x", "e"}, {"[x < 2]"}, false, {"e", "x"}, true, {}},
      {"sum", {"y", "x"}, {"[x + 1 == y]"}, false, {"x", "y"}, true, {"(1,2)", "(2,3)"}},
      {"negated less",
       {"x", "y"},
       {"[x < y]"},
       true,
       {"x", "y"},
       true,
       {"(1,1)", "(2,1)", "(2,2)", "(3,1)", "(3,2)", "(3,3)"}},
      {"product", {"x", "y"}, {"[x * y == 2]"}, false, {"x", "y"}, true, {"(1,2)", "(2,1)"}},
      {"difference", {"x", "y"}, {"[x - y > 1]"}, false, {"x", "y"}, true, {"(3,1)"}},
      {"every guard holds", {"x", "y"}, {"[x != y]", "[x <= y]"}, false, {"x", "y"}, true, {"(1,2)", "(1,3)", "(2,3)"}},
      {"no guard holds",
       {"x", "y"},
       {"[x == 1]", "[y >= 3]"},
       true,
       {"x", "y"},
       true,
       {"(2,1)", "(2,2)", "(3,1)", "(3,2)"}},
      {"connectives",
       {"x", "y"},
       {"[!(x < 3) || (y == 1 && x > 1)]"},
       false,
       {"x", "y"},
       true,
       {"(2,1)", "(3,1)", "(3,2)", "(3,3)"}},
      {"constant name", {"x"}, {"[x == N]"}, false, {"x"}, true, {"(2)"}},
      {"constant written in", {"x"}, {"[x == 2]"}, false, {"x"}, true, {"(2)"}},
      {"enumeration element", {"x"}, {"[red > x]"}, false, {"x"}, true, {"(1)", "(2)"}},
      // Compared variables stand together, starting with the first by name.
      {"ordered by the guards",
       {"x", "z", "y"},
       {"[z == y]", "[x < 3]"},
       false,
       {"y", "z", "x"},
       true,
       {"(1,1,1)", "(1,1,2)", "(2,2,1)", "(2,2,2)", "(3,3,1)", "(3,3,2)"}},
      {"variable only in the guard", {"y"}, {"[x == y]"}, false, {"x", "y"}, true, {"(1,1)", "(2,2)", "(3,3)"}},
      {"all pairs", {"x", "y"}, {"[x >= 1]"}, false, {"x", "y"}, true, allXY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Guards guards = parse(c.guards);
    Names vars = c.vars;
    // The environment is a temporary that is destroyed at the end of this statement, so the
    // searches below run without it.
    gecode_guard_representation r(guards, sample(), vars, c.negate);
    // The constructor has rearranged the caller's vector; in the row "ordered by the guards" x, z,
    // y becomes y, z, x.
    EXPECT_EQ(vars, c.positions);
    Names byName = c.positions;
    std::sort(byName.begin(), byName.end());
    // These names go by the alphabet and do not follow the positions.
    EXPECT_EQ(r.variableNames(), byName);
    EXPECT_EQ(r.hasSolutions(), c.hasSolutions);
    EXPECT_EQ(solutions(r, vars), c.expected);
  }
}

// Truth constants may stand alone or beside a comparison, on either side. With p from 1..2 a guard
// that holds everywhere gives both values. Negating p == 1 && true leaves p=2.
TEST(GecodeGuardRepresentation, TruthConstantsAreConditions) {
  struct Row {
    const char* guard;
    bool negate;
    std::vector<std::string> expected;
  };
  const std::vector<std::string> both = {"(1)", "(2)"};
  const std::vector<Row> rows = {
      {"[true]", false, both},
      {"[false]", false, {}},
      {"[!false]", false, both},
      {"[!true]", false, {}},
      {"[true]", true, {}},
      {"[false]", true, both},
      {"[p == 1 && true]", false, {"(1)"}},
      {"[p == 1 && false]", false, {}},
      {"[false && p == 1]", false, {}},
      {"[p == 1 || true]", false, both},
      {"[true || p == 1]", false, both},
      {"[p == 1 || false]", false, {"(1)"}},
      {"[!(p == 1 || false)]", false, {"(2)"}},
      {"[p == 1 && true]", true, {"(2)"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.guard) + (row.negate ? " negated" : ""));
    Guards guards = parse({row.guard});
    Names vars = {"p"};
    gecode_guard_representation r(guards, sample(), vars, row.negate);
    // True for guards such as false as well, where the search then finds nothing.
    EXPECT_TRUE(r.hasSolutions());
    EXPECT_EQ(solutions(r, vars), row.expected);
  }
}

// Refusals come from three places: a variable over a set of strings, fails without any guard;
// operators and constants outside integer arithmetic and comparison; and names that are neither
// registered variables nor constants.
TEST(GecodeGuardRepresentation, RefusesWhatTheSolverCannotExpress) {
  struct Row {
    Names vars;
    const char* guard;
    std::string message;
    // The line the exception reports for itself, compared where it is not 0.
    int line;  // 0: not checked
  };
  const std::string illegal = "illegal operator in guard_result::put <";
  const std::vector<Row> rows = {
      {{"s"}, nullptr, "wrong set type 'S' for variable 's'\n", 0},
      {{"x"}, "[x / 2 == 1]", illegal + "/>\n", 271},
      {{"x"}, "[x % 2 == 1]", illegal + "%>\n", 271},
      {{"x"}, "[x ^ 2 == 1]", illegal + "^>\n", 271},
      {{"x", "y"}, "[x \\in y]", illegal + "Symbol::ELEM>\n", 271},
      {{"x"}, "[-x]", illegal + "PRED>\n", 271},
      {{"x"}, "[+x]", illegal + "SUCC>\n", 271},
      {{"x"}, "[LENGTH(x)]", illegal + "LENGTH>\n", 271},
      {{"x"}, "[1.5]", illegal + "Symbol::DOUBLE>\n", 271},
      {{"x"}, "[\"a\"]", illegal + "Symbol::STRING>\n", 271},
      {{"x"}, "[f(x)]", "cannot substitude function in gecode_constraint_generator::pre_order <f>\n", 356},
      {{"x"}, "[w > 1]", "unknown variable in gecode_representation <w>\n", 0},
  };
  for (const auto& row : rows) {
    // The first row has no guard text, and a string must not be built from a null pointer, so its
    // message names the row instead. The next line makes the same distinction.
    SCOPED_TRACE(row.guard == nullptr ? row.message : row.guard);
    Guards guards = row.guard == nullptr ? Guards{} : parse({row.guard});
    Names vars = row.vars;
    try {
      // The refusal comes while the engine is built; no solution has to be asked for.
      gecode_guard_representation r(guards, sample(), vars, false);
      ADD_FAILURE() << "no error";
    } catch (const vesk::exc::Exc& e) {
      EXPECT_EQ(e.getMsg(), row.message);
      if (row.line != 0) {
        // Name and line are what the exception carries, so the numbers in the table are part of
        // the expected behaviour. EXPECT_STREQ compares the characters, not the pointers.
        EXPECT_STREQ(e.file(), "gecode_representation");
        EXPECT_EQ(e.line(), row.line);
      }
    }
  }
}

TEST(GecodeGuardRepresentation, LeavesTheCallerAloneAndRunsBesideOthers) {
  environment env = sample();
  Guards less = parse({"[x < y]"});
  // The state before any engine is built, for the comparisons by size and text below.
  const Guards kept = less;
  Names vars1 = {"y", "x"};
  Names vars2 = {"p"};
  gecode_guard_representation first(less, env, vars1, false);
  Guards none;
  gecode_guard_representation second(none, env, vars2, false);
  // Positions must not be written into the caller's environment, which here serves two engines
  // with different variables.
  EXPECT_TRUE(env.variablePositions.empty());
  EXPECT_EQ(less.size(), kept.size());
  EXPECT_EQ(less.front().root().toString(), kept.front().root().toString());

  // Interleaved searches do not disturb each other.
  using solution = gecode_guard_representation::solution_type;
  std::vector<std::string> seen;
  // Goes on until both searches are over. They have three and two solutions, so the second engine
  // is asked again after its end and must go on giving null, shown as "-".
  for (;;) {
    std::unique_ptr<solution> a(first.next());
    std::unique_ptr<solution> b(second.next());
    if (!a && !b) break;
    seen.push_back((a ? std::to_string(a->getValue("x")) + std::to_string(a->getValue("y")) : "-") + "/" +
                   (b ? std::to_string(b->getValue("p")) : "-"));
  }
  // The left digits are x and y of the pairs with x < y, read by name and so independent of the
  // position order.
  EXPECT_EQ(seen, (std::vector<std::string>{"12/1", "13/2", "23/-"}));
}

// Eleven pairwise different values out of ten: no solution, and a search
// that fails for seconds before it knows.
TEST(GecodeGuardRepresentation, CtrlCStopsTheSearchBetweenTwoSolutions) {
  environment env;
  env.registerIntColorset("H", IntSet(1, 10));
  Names vars;
  std::string differ;
  for (int i = 0; i < 11; ++i) {
    vars.push_back("v" + std::to_string(i));
    env.registerVariable(vars.back(), "H");
    // Adds v0 != v1, then v0 != v2 and v1 != v2, and so on: 55 inequalities for the 11 variables,
    // joined into one guard. The first gets no connective in front.
    for (int j = 0; j < i; ++j)
      differ += std::string(differ.empty() ? "" : " && ") + "v" + std::to_string(j) + " != v" + std::to_string(i);
  }
  Guards guards = parse({"[" + differ + "]"});
  gecode_guard_representation r(guards, env, vars, false);
  // Set after the engine is built, so the exception has to come out of next() itself. No solution
  // exists at which the search could pause, so it must look at the flag while it is still
  // searching.
  PROG_WAS_INTERRUPTED = true;
  EXPECT_THROW(r.next(), vesk::exc::InterruptExc);
  // Cleared for the tests that follow in the same process.
  PROG_WAS_INTERRUPTED = false;
}

}  // namespace
