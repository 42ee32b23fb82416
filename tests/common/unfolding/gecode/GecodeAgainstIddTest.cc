// The constraint-solver engine and the decision-diagram engine agree on
// random integer guards: the same positions, the same bindings, in the same
// order.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "common/colexpr/Parser.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/unfolding/IddGuardRepresentation.h"
#include "common/unfolding/gecode/GecodeGuardRepresentation.h"

namespace {

using vesk::colexpr::environment;
using vesk::ds::IntSet;
using Guards = std::vector<vesk::misc::expression<vesk::colexpr::colexpr_node>>;
using Names = std::vector<std::string>;

// Guards over x, y and z: terms of variables, constants (N is a named one)
// and "+", "-", "*"; conditions of the six comparisons, truth constants,
// "&&", "||", "!", "->", "<-" and "<->".
class GuardMaker {
 public:
  explicit GuardMaker(unsigned seed) : rng_(seed) {}

  // A number from 0 to n - 1; n has to be at least 1, since the distribution needs a range that is
  // not empty.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  std::string term(int depth) {
    static const char* const ops[] = {" + ", " - ", " * "};
    // At depth 0 the choice is between a variable and a constant, which ends the recursion. Above
    // that, three of five picks build an operation whose operands have one level less. The
    // brackets keep the structure drawn here, whatever the precedence of the operators.
    switch (depth == 0 ? pick(2) : pick(5)) {
      case 0: return std::string(1, "xyz"[pick(3)]);
      case 1: return pick(4) == 0 ? "N" : std::to_string(pick(5));
      default: return "(" + term(depth - 1) + ops[pick(3)] + term(depth - 1) + ")";
    }
  }

  std::string condition(int depth) {
    static const char* const rels[] = {" == ", " != ", " <= ", " >= ", " < ", " > "};
    // At depth 0 the picks stop at 7, so no connective or negation is drawn and the recursion
    // ends. One pick in eight is then a truth constant and the others are comparisons. Deeper
    // down, 8 to 11 are added for connectives and negations.
    switch (depth == 0 ? pick(8) : pick(12)) {
      case 0: return pick(2) == 0 ? "true" : "false";
      case 8:
      case 9: {
        static const char* const connectives[] = {" && ", " || ", " -> ", " <- ", " <-> "};
        // An implication binds like a comparison: its operands get brackets.
        return "((" + condition(depth - 1) + ")" + connectives[pick(5)] + "(" + condition(depth - 1) + "))";
      }
      case 10:
      case 11: return "!(" + condition(depth - 1) + ")";
      default: return term(pick(3)) + rels[pick(6)] + term(pick(3));
    }
  }

  // A subset of 0..5, now and then empty.
  IntSet domain() {
    IntSet set;
    // Each value stays with a chance of two in three, so the set has gaps more often than not and
    // is empty about once in 729 draws.
    for (int v = 0; v <= 5; ++v)
      if (pick(3) != 0) set.insert(v);
    return set;
  }

 private:
  std::mt19937 rng_;
};

// Gives each variable a set of its own, Sx, Sy and Sz, so that the domains differ, and registers N
// as the constant 2 that the terms use.
environment randomEnvironment(GuardMaker& make) {
  environment env;
  for (const char* v : {"x", "y", "z"}) {
    const std::string set = std::string("S") + v;
    env.registerIntColorset(set, make.domain());
    env.registerVariable(v, set);
  }
  vesk::functions::SIMFunctionBuilder builder(env.registry);
  builder.processInteger(2);
  env.registry.registerFunction("N", builder.getFunction());
  return env;
}

// Runs either engine to its end and writes each solution as the values in position order. The
// engines differ in who owns a solution, which is what read is for: it is called after the values
// have been taken, so it may delete the solution.
template <class R, class Read>
std::vector<std::string> bindings(R& r, const Names& positions, Read read) {
  std::vector<std::string> out;
  while (auto* s = r.next()) {
    std::string line;
    for (const auto& n : positions) line += std::to_string(s->getValue(n)) + " ";
    out.push_back(line);
    read(s);
  }
  return out;
}

TEST(GecodeAgainstIdd, SameBindingsInTheSameOrder) {
  GuardMaker make(20240607u);
  vesk::colexpr::col_expr_parser parser;
  for (int round = 0; round < 300; ++round) {
    environment env = randomEnvironment(make);
    Guards guards;
    std::string texts;
    // One to three guards, each parsed by itself; the engines get them as a list.
    for (int g = make.pick(3) + 1; g > 0; --g) {
      const std::string text = "[" + make.condition(2) + "]";
      texts += text;
      guards.emplace_back(parser(text));
    }
    // Negated, the list asks for the bindings where none of the guards holds.
    const bool negate = make.pick(2) == 0;
    Names order = {"x", "y", "z"};
    // The variables are handed over in a different order from round to round, seeded by the round,
    // so that the engines' own ordering is put to work.
    std::shuffle(order.begin(), order.end(), std::mt19937(round));
    SCOPED_TRACE(texts + (negate ? " negated" : "") + " over " + env.getIntColorset("Sx").toString() + " " +
                 env.getIntColorset("Sy").toString() + " " + env.getIntColorset("Sz").toString());

    // The engine rearranges the vector it is given into its position order, so each engine gets a
    // copy of the same shuffled names.
    Names gecodeOrder = order;
    vesk::unfolding::gecode_guard_representation gecode(guards, env, gecodeOrder, negate);
    // Solutions of this engine belong to the caller, hence the delete; those of the other engine
    // are left alone below.
    const std::vector<std::string> found =
        bindings(gecode, gecodeOrder, [](vesk::unfolding::gecode_guard_representation::solution_type* s) { delete s; });

    Names iddOrder = order;
    environment iddEnv = env;
    std::vector<std::string> expected;
    {
      vesk::unfolding::idd_guard_representation idd(guards, iddEnv, iddOrder, negate);
      expected = bindings(idd, iddOrder, [](auto*) {});
    }
    // Checked before the bindings: each line lists values in position order, so the lists can be
    // compared only if both engines chose the same order.
    ASSERT_EQ(gecodeOrder, iddOrder);
    ASSERT_EQ(found, expected);
  }
}

}  // namespace
