// The decision-diagram guard engine against brute force: every binding of
// the ordered variables, in lexicographic order, filtered by the guard
// evaluation of the colour expressions.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "GuardKit.h"
#include "common/colexpr/GuardEvaluation.h"
#include "common/ds/IntSet.h"
#include "common/ds/IntSetRangeIterator.h"
#include "common/unfolding/IddGuardRepresentation.h"

namespace {

using kelvor::test::Binding;
using kelvor::test::Guards;
using vesk::colexpr::environment;
using vesk::ds::IntSet;
using vesk::unfolding::idd_guard_representation;

// Gives the values in the form the engine reports them: an integer variable yields its colours, a
// string variable the indices 0 to size - 1 of its set. For {1,2,5..7} the result is 1, 2, 5, 6,
// 7; the gap produces nothing. An empty set gives an empty vector, which makes the brute force
// find no binding.
std::vector<int> domainOf(const environment& env, const std::string& name) {
  std::vector<int> values;
  if (env.isIntVariable(name)) {
    for (vesk::ds::IntSetRangeIterator r(env.getIntVarColorset(name)); r(); ++r) {
      // Both ends belong to the range, hence the <=; a range of one value has min equal to max.
      for (int v = r.min(); v <= r.max(); ++v) values.push_back(v);
    }
  } else {
    for (int i = 0; i < static_cast<int>(env.getStringVarColorset(name).size()); ++i) values.push_back(i);
  }
  return values;
}

// Every binding of order in lexicographic order, kept when all guards hold
// (negated: when none does).
std::vector<Binding> bruteForce(environment& env, const Guards& guards, const std::vector<std::string>& order,
                                bool negate) {
  std::vector<Binding> out;
  Binding b;
  // A std::function rather than auto, because the lambda has to call itself. Level i binds
  // order[i], so the first name varies slowest and the bindings come out sorted without a separate
  // sort.
  std::function<void(size_t)> walk = [&](size_t i) {
    if (i == order.size()) {
      int holding = 0;
      // The guards read the variables from env, so they can be evaluated only here, where each
      // name of order has been set. The environment keeps the last values tried once the walk is
      // over.
      for (const auto& g : guards) holding += vesk::colexpr::holds(g.root(), env) ? 1 : 0;
      // Without guards both counts are 0: the plain case keeps the whole product, while the
      // negated case needs the emptiness test to keep nothing. With two guards of which one holds,
      // holding is 1 and the binding is dropped in both modes.
      const bool keep = negate ? !guards.empty() && holding == 0 : holding == static_cast<int>(guards.size());
      if (keep) out.push_back(b);
      return;
    }
    const std::string& name = order[i];
    for (int v : domainOf(env, name)) {
      if (env.isIntVariable(name)) {
        env.setIntVarValue(name, v);
      } else {
        // For a string variable v is the index of the string in its set, not the text.
        env.setStringVarValue(name, v);
      }
      b.push_back(v);
      walk(i + 1);
      // Undoes the push, so that b again holds just the i values chosen on the levels above.
      b.pop_back();
    }
  };
  walk(0);
  return out;
}

// Compares whole vectors, so a wrong order or a repeated binding fails as well as a missing one.
// Both polarities are tried on the same environment.
void expectAsBruteForce(environment& env, const std::vector<std::string>& texts, const std::vector<std::string>& vars) {
  for (const bool negate : {false, true}) {
    SCOPED_TRACE(testing::Message() << (negate ? "negated " : "") << testing::PrintToString(texts));
    Guards guards = kelvor::test::parseGuards(texts);
    // A copy, since the constructor rewrites the list into the order it uses. The brute force
    // below must run over this rewritten list, or its columns would not line up with the engine's.
    std::vector<std::string> names = vars;
    // Declared outside the block so that the bindings outlive the representation, which is
    // destroyed before the brute force starts.
    std::vector<Binding> got;
    {
      idd_guard_representation rep(guards, env, names, negate);
      got = kelvor::test::allSolutions(rep);
    }
    EXPECT_EQ(got, bruteForce(env, guards, names, negate));
  }
}

// x over {1, 2, 5..7}, y over 0..3 (acyclic), s over three strings.
environment oracleEnvironment() {
  environment env;
  kelvor::test::intVariable(env, "x", IntSet("{1,2,5..7}"));
  IntSet y(0, 3);
  y.setCyclic(false);
  kelvor::test::intVariable(env, "y", y);
  kelvor::test::stringVariable(env, "s", "{a,b,c}");
  return env;
}

// Random guards over given variables, each operand of its own type.
class GuardGenerator {
 public:
  // Equal seeds repeat the sequence of draws with the same standard library; the distribution's
  // algorithm is not fixed by the language, so another library may give other guards. The integer
  // names must not be empty, the string names may be.
  GuardGenerator(unsigned seed, std::vector<std::string> ints, std::vector<std::string> strings)
      : rng_(seed), ints_(std::move(ints)), strings_(std::move(strings)) {}

  // Depth 2 allows two levels of connectives, so a guard has at most four comparisons. The
  // brackets are part of the guard syntax that parseGuards expects.
  std::string guard() { return "[" + condition(2) + "]"; }

 private:
  // The distribution includes both bounds, so the result lies in 0 to n - 1 and fits as an index.
  // n must be at least 1.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  std::string variable(const std::vector<std::string>& names) { return names[pick(static_cast<int>(names.size()))]; }

  // At depth 0 just the two leaf cases can be drawn, which ends the recursion. With variables and
  // literals up to 7, depth 1 stays within 49 and depth 2 within 49 * 49 = 2401, far from a 32-bit
  // overflow that would raise an error instead of giving a binding.
  std::string integer(int depth) {
    switch (pick(depth > 0 ? 4 : 2)) {
      case 0: return variable(ints_);
      case 1: return pick(2) == 0 ? variable(ints_) : std::to_string(pick(8));
      default: {
        static const char* const ops[] = {" + ", " - ", " * "};
        return "(" + integer(depth - 1) + ops[pick(3)] + integer(depth - 1) + ")";
      }
    }
  }

  // Falls back to a literal when there are no string variables, whatever the caller prefers. The
  // literal "ab" is not in the set of s, so comparisons with a text that no colour equals occur
  // too.
  std::string text(bool preferVariable) {
    static const char* const literals[] = {"\"a\"", "\"b\"", "\"c\"", "\"ab\""};
    if (!strings_.empty() && (preferVariable || pick(2) == 0)) return variable(strings_);
    return literals[pick(4)];
  }

  // Half of the draws (4 to 7) compare shallow integer terms. Cases 0 and 1 ensure a string
  // variable on the left or the right; without string variables they fall through to case 2, which
  // then takes three draws of eight.
  std::string comparison() {
    static const char* const ops[] = {" == ", " != ", " < ", " > ", " <= ", " >= "};
    const char* op = ops[pick(6)];
    switch (pick(8)) {
      case 0:
        if (!strings_.empty()) return "(" + text(true) + op + text(false) + ")";
        [[fallthrough]];
      case 1:
        if (!strings_.empty()) return "(" + text(false) + op + text(true) + ")";
        [[fallthrough]];
      case 2:
        // Operands of different types: the comparison is decided by the type, an integer coming
        // before any string, so neither value matters.
        return pick(2) == 0 ? "(" + integer(1) + op + text(false) + ")" : "(" + text(false) + op + integer(1) + ")";
      case 3: return "(" + integer(2) + op + integer(1) + ")";
      default: return "(" + integer(1) + op + integer(1) + ")";
    }
  }

  // At depth 0 the draw stops at 5, leaving a constant or a comparison. Above that, six draws of
  // twelve build a connective whose parts have one level less, so the recursion ends.
  std::string condition(int depth) {
    switch (pick(depth > 0 ? 12 : 6)) {
      case 0: return pick(2) == 0 ? "true" : "false";
      case 1:
      case 2:
      case 3:
      case 4:
      case 5: return comparison();
      case 6:
      case 7:
      case 8: return "(" + condition(depth - 1) + " && " + condition(depth - 1) + ")";
      case 9:
      case 10: return "(" + condition(depth - 1) + " || " + condition(depth - 1) + ")";
      default: return "!(" + condition(depth - 1) + ")";
    }
  }

  // Advances with each draw, so successive calls of guard() on one generator give different
  // guards.
  std::mt19937 rng_;
  std::vector<std::string> ints_;
  std::vector<std::string> strings_;
};

// The names in vars cover those the generator may use, and some lists are deliberately not in name
// order. A guard may leave some of them out; such a variable then runs freely over its domain.
TEST(IddGuardOracle, RandomGuards) {
  environment env = oracleEnvironment();
  const struct {
    std::vector<std::string> ints;
    std::vector<std::string> strings;
    std::vector<std::string> vars;
  } sets[] = {
      {{"x", "y"}, {}, {"y", "x"}},
      {{"x"}, {"s"}, {"s", "x"}},
      {{"y"}, {"s"}, {"y", "s"}},
      {{"x", "y"}, {"s"}, {"s", "y", "x"}},
  };
  unsigned seed = 1;
  for (const auto& set : sets) {
    GuardGenerator gen(seed++, set.ints, set.strings);
    for (int round = 0; round < 100; ++round) {
      std::vector<std::string> texts = {gen.guard()};
      // Rounds 4, 9, ... 99 use two guards, which tells "all hold" from "none holds": with a
      // single guard the negated result is just the complement.
      if (round % 5 == 4) texts.push_back(gen.guard());
      expectAsBruteForce(env, texts, set.vars);
    }
  }
}

// Guards as coloured PNML nets write them: every operand parenthesised,
// enumeration elements as operands; predecessors in colour sets, the string
// built-ins and the implications.
TEST(IddGuardOracle, FixedGuards) {
  environment env = oracleEnvironment();
  env.registerIntColorset("P", IntSet(0, 2));
  // Registers process0 to process2 as the values 0 to 2, so that a guard naming them reads a value
  // instead of asking for a variable.
  for (int i = 0; i < 3; ++i) kelvor::test::enumElement(env, "process" + std::to_string(i), i);
  // vari and varm share one colour set, unlike the variables made by intVariable. For varm == vari
  // this leaves (0, 0), (1, 1) and (2, 2).
  env.registerVariable("vari", "P");
  env.registerVariable("varm", "P");
  kelvor::test::intVariable(env, "varx", IntSet(0, 3));
  kelvor::test::intVariable(env, "vary", IntSet(0, 3));
  kelvor::test::stringVariable(env, "t", "{a,ab,abc,bb}");
  // The square of x - y multiplies two variables, so it is no sum with constant factors. With x in
  // {1, 2, 5..7} and y in 0..3 a difference below 3 gives four bindings each for x = 1 and x = 2
  // and one for x = 5, y = 3.
  const struct {
    std::vector<std::string> guards;
    std::vector<std::string> vars;
  } cases[] = {
      {{"[((vari)!=(process0))&&((varx)!=(vary))]"}, {"vari", "varx", "vary"}},
      {{"[(varm)==(vari)]"}, {"vari", "varm"}},
      {{"[((vari)==(process1))||((varx)<(vary))]", "[(varx)!=(process2)]"}, {"vary", "varx", "vari"}},
      {{"[(-x) == 5]", "[(-y) != 0]"}, {"x", "y"}},
      {{"[-s == \"a\"]", "[x <= 2 || -s > s]"}, {"s", "x"}},
      {{"[(x - y) * (x - y) < 9]"}, {"x", "y"}},
      {{"[SUBSTR(t, 1, 1) == \"b\" || LENGTH(t) < 2]"}, {"t"}},
      {{"[CONCAT(s, \"b\") == t]"}, {"t", "s"}},
      {{"[LENGTH(CONCAT(t, s)) > x]"}, {"t", "s", "x"}},
      {{"[(x > 1) -> (y < 3)]", "[(x == 2) <-> (y == 2) || x > 4]"}, {"x", "y"}},
      {{"[(varx < 2) <- (t == \"ab\")]"}, {"t", "varx"}},
  };
  for (const auto& c : cases) expectAsBruteForce(env, c.guards, c.vars);
}

// Sums and differences of integer variables with constant factors, as the
// contest's train model relates distances and speeds: decided on partial
// sums, with the bindings brute force finds.
TEST(IddGuardOracle, LinearGuards) {
  environment env = oracleEnvironment();
  kelvor::test::intVariable(env, "d1", IntSet(0, 9));
  // The gaps matter for d2 == d1 + y: d1 = 0 and y = 1 give the sum 1, which lies within the
  // bounds of d2 but is not one of its colours, so no binding may come out.
  kelvor::test::intVariable(env, "d2", IntSet("{0,2..6,9}"));
  // K is above the largest y, so y == K never holds and the second half of the disjunction adds no
  // binding.
  kelvor::test::constant(env, "K", 4);
  const struct {
    std::vector<std::string> guards;
    std::vector<std::string> vars;
  } cases[] = {
      {{"[d2 == d1 + y]"}, {"d1", "y", "d2"}},
      {{"[d2 == d1 + y]", "[x < 6]"}, {"d2", "x", "d1", "y"}},
      {{"[3 * d1 - d2 >= y + 2]"}, {"y", "d2", "d1"}},
      {{"[d1 + d2 + 1 != 7 - y]"}, {"d1", "d2", "y"}},
      {{"[(d1 <= d2 && x > y) || (d1 > d2 && y == K)]"}, {"d1", "d2", "x", "y"}},
      {{"[0 - (d1 - d2) < K * 2 - x]"}, {"d1", "d2", "x"}},
  };
  for (const auto& c : cases) expectAsBruteForce(env, c.guards, c.vars);
}

// A sum the colour evaluation cannot compute in 32 bits raises its error
// as it did, even though its partial sums would fit.
TEST(IddGuardOracle, SumsBeyondTheIntegersRaise) {
  environment env;
  // Each value fits in 32 bits, but 2147483000 + 2147483000 = 4294966000 exceeds the maximum
  // 2147483647.
  kelvor::test::intVariable(env, "big", IntSet(2147483000, 2147483001));
  Guards guards = kelvor::test::parseGuards({"[big + big > 0]"});
  std::vector<std::string> names = {"big"};
  testing::internal::CaptureStderr();
  // The throw comes from the constructor: guards are applied while the representation is built,
  // before the first next().
  EXPECT_THROW(idd_guard_representation(guards, env, names, false), vesk::exc::Exc);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("integer overflow"), std::string::npos);
}

}  // namespace
