// Whether guards hold under bindings.
#include <gtest/gtest.h>

#include <string>

#include <boost/variant/get.hpp>

#include "common/colexpr/GuardEvaluation.h"
#include "common/exc/Exc.h"
#include "tests/common/colexpr/TermEnvironment.h"

namespace {

using namespace vesk::colexpr;
using terms::parse;
using terms::sample;

// A disjunction of 200,000 conditions, as a generated net's guard: typed,
// evaluated, printed and copied with the pending nodes on the heap.
TEST(GuardEvaluation, LongDisjunctions) {
  // The generated operands run from 10 to 16 (10 + i % 7), so none of them equals the sample's x
  // of 3. The appended last comparison therefore decides the result: "x == 3" makes the whole
  // guard hold and "x == 4" makes it fail. Both outcomes need the evaluation to get right to the
  // end of the chain.
  constexpr int kTerms = 200000;
  std::string text;
  for (int i = 0; i < kTerms; ++i) text += "x == " + std::to_string(10 + i % 7) + " || ";
  const environment env = sample(3);
  const colexpr_node last3 = parse(text + "x == 3");
  const colexpr_node last4 = parse(text + "x == 4");
  // The copy is evaluated in place of the original, and the two are then compared through their
  // text forms.
  const colexpr_node copy = last3;
  EXPECT_TRUE(holds(copy, env));
  EXPECT_FALSE(holds(last4, env));
  EXPECT_EQ(copy.toString(), last3.toString());
}

TEST(GuardEvaluation, ConditionsOverIntegersNamesAndTuples) {
  struct Case {
    const char* guard;
    bool holds;
  };
  // x = 3, y = 4, b = true, c = green, s = "b".
  const Case cases[] = {
      {"x == 3", true},
      {"x != 3", false},
      {"x <= 3", true},
      {"x < 3", false},
      {"x > 2", true},
      {"x >= 4", false},
      {"!(x == 3)", false},
      {"!(x > 3)", true},
      {"x == 3 && x > 5", false},
      {"x == 3 || x > 5", true},
      {"(x > 5) -> (x == 0)", true},
      {"(x == 3) -> (x == 0)", false},
      {"(x == 3) <- (x > 5)", true},
      {"(x > 5) <- (x == 3)", false},
      {"(x == 3) <-> (x > 2)", true},
      {"(x == 3) <-> (x > 5)", false},
      {"y - 1 == x && +y == 5", true},
      {"s == \"b\"", true},
      {"s < \"c\"", true},
      {"\"ab\" < \"b\"", true},
      {"\"b\" < \"ab\"", false},
      {"\"ab\" < \"abc\"", true},
      {"x < \"a\"", true},
      {"x == \"3\"", false},
      {"\"a\" > x", true},
      {"c == green", true},
      {"c < red", false},
      {"b == true", true},
      {"(x, s) == (3, \"b\")", true},
      {"(x, s) != (3, \"a\")", true},
      {"(x, s) < (3, \"c\")", true},
      {"(x, 9) < (4, 0)", true},
      {"(x, 1) < (x, 1, 0)", true},
      {"x \\in {1, 3, 5}", true},
      {"y \\in {1, 3, 5}", false},
      {"x \\in N - {3}", false},
      {"s \\in S", true},
      {"s \\in {\"a\", \"c\"}", false},
      {"true && false", false},
      {"true", true},
      {"false", false},
      {"x", true},
      {"(x, 1)", true},
      {"[x > 5]", false},
      {"[x > 1] 2`(x, s)", true},
  };
  const environment env = sample(3, 4);
  for (const Case& c : cases) {
    // The inner check reports a wrong result and the outer one an exception. Both print the guard,
    // and the loop goes on to the next row either way.
    EXPECT_NO_THROW(EXPECT_EQ(holds(parse(c.guard), env), c.holds) << c.guard) << c.guard;
  }
  // A default-constructed node stands for having no guard, and that holds.
  EXPECT_TRUE(holds(colexpr_node(), env));
}

TEST(GuardEvaluation, OperandsWithoutAColourRaise) {
  struct Case {
    const char* guard;
    const char* message;
  };
  // Messages are compared whole, with the trailing newline. An operand error names the operand
  // first and then the comparison around it; for (x, 1.5) it names the entire tuple, not the 1.5
  // inside. "z == 1 || true" raises although its right side is true, so an unbound variable is not
  // skipped by the disjunction.
  const Case cases[] = {
      {"x < 1.5", "comparison operand is no colour value: 1.5 in (x<1.5)\n"},
      {"x == u", "comparison operand is no colour value: u in (x==u)\n"},
      {"x == N", "comparison operand is no colour value: N in (x==N)\n"},
      {"{1, 2} == {1, 2}", "comparison operand is no colour value: {1,2} in ({1,2}=={1,2})\n"},
      {"x / 0 == 1", "comparison operand is no colour value: (x/0) in ((x/0)==1)\n"},
      {"(x, 1.5) == (x, 1.5)", "comparison operand is no colour value: (x,1.5) in ((x,1.5)==(x,1.5))\n"},
      {"(x, 1) == x", "comparison of a tuple with a single colour: ((x,1)==x)\n"},
      {"x == (x == 1)", "illegal operator in colexpr_node_result::put <==>\n"},
      {"z == 1 || true", "accessing unspecified value for variable: z\n"},
      {"x \\in CS", "accessing undefined colorset: CS\n"},
  };
  const environment env = sample(3, 4);
  for (const Case& c : cases) {
    try {
      // The result is dropped because only the exception matters; if the call returns, the next
      // line records the failure.
      holds(parse(c.guard), env);
      ADD_FAILURE() << c.guard << " evaluated";
    } catch (const vesk::exc::Exc& e) {
      EXPECT_EQ(e.getMsg(), c.message) << c.guard;
    }
  }
  // The integer set fails, and the element is no name.
  EXPECT_THROW(holds(parse("1 \\in S"), env), boost::bad_get);
}

// Exclusive or has no text form; it comes from code that builds trees.
TEST(GuardEvaluation, ExclusiveOrOfBuiltTrees) {
  using trees::bin;
  using trees::leaf;
  struct Case {
    Symbol::TType a, b;
    const char* result;
  };
  const Case cases[] = {{Symbol::TRUE, Symbol::TRUE, "false"},
                        {Symbol::TRUE, Symbol::FALSE, "true"},
                        {Symbol::FALSE, Symbol::TRUE, "true"},
                        {Symbol::FALSE, Symbol::FALSE, "false"}};
  const environment env = sample(3);
  for (const Case& c : cases) {
    // Each row gets its own generator, so no result is left over from the row before. It is
    // declared before the walker, which is built on it.
    col_expr_guard_result_generator op(env);
    vesk::misc::visitor_complete_tree<col_expr_guard_result_generator> walk(op);
    EXPECT_EQ(walk.visit_(bin(Symbol::XOR, leaf(c.a), leaf(c.b))).toString(), c.result) << c.a << " ^ " << c.b;
  }
}

}  // namespace
