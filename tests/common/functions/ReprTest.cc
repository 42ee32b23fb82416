/*
 * Exercises the expression tree behind a function: how nodes print, fold, compare, take ids and
 * evaluate. Trees come from the parser where it can produce them and are put together from RFDAGS
 * nodes where it cannot or where an odd shape is wanted. Evaluation reads token counts by variable
 * id, not by name, so setVariableIds has to run before compute on any function with variables.
 * Folding happens in reduce, which the tests reach directly or through substituteFunctions with an
 * empty registry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "FunctionTestSupport.h"
#include "common/functions/FunctionArgument.h"
#include "common/functions/FunctionExceptions.h"
#include "common/functions/repr/Reduce.h"
#include "common/functions/repr/SimulatorFunction.h"

using namespace vesk::functions;
using kelvor::test::FunctionKit;

namespace {

RFDAGS ident(const std::string& name) {
  RFDAGS n(Symbol::IDENT);
  n.name = name;
  return n;
}

RFDAGS value(double v) {
  RFDAGS n(Symbol::VALUE);
  n.value = v;
  return n;
}

// Takes a raw number so that codes without a printed name, such as 16 or 500, can be tried too.
std::string symbolText(unsigned code) {
  std::ostringstream out;
  printSymbol(static_cast<Symbol::TType>(code), out);
  return out.str();
}

// The strings are matched exactly, including the blanks around VALUE and the one after IDENT.
TEST(Symbols, PrintedNames) {
  EXPECT_EQ(symbolText(33), "TAN");
  EXPECT_EQ(symbolText(34), "ATAN");
  EXPECT_EQ(symbolText(16), "unkown op");
  EXPECT_EQ(symbolText(15), "-");
  EXPECT_EQ(symbolText(1), " VALUE ");
  EXPECT_EQ(symbolText(2), "IDENT ");
  EXPECT_EQ(symbolText(11), "MassAction");
  EXPECT_EQ(symbolText(67), "DETERMISTIC");
  EXPECT_EQ(symbolText(68), "SCHEDULED");
  EXPECT_EQ(symbolText(69), "unkown op");
  EXPECT_EQ(symbolText(500), "unkown op");
}

TEST(ExpressionText, Forms) {
  EXPECT_EQ(value(std::numeric_limits<double>::infinity()).toString(), "oo");
  EXPECT_EQ(value(0.1).toString(), "0.1");
  // Numbers print with six significant digits, so 1234567 loses its last digit: the text is for
  // reading, not for restoring the value.
  EXPECT_EQ(value(1234567).toString(), "1.23457e+06");
  RFDAGS p(Symbol::IDENT);
  // An identifier without a name prints as p_ and its id; 4294967295 is the id of a variable not
  // bound yet.
  EXPECT_EQ(p.toString(), "p_4294967295");
  p.id = 3;
  EXPECT_EQ(p.toString(), "p_3");
  RFDAGS s(Symbol::SUM);
  s.children = {value(1), ident("x")};
  EXPECT_EQ(s.toString(), "sum(1, x)");
  RFDAGS eqs(Symbol::EQS);
  eqs.children = {ident("a"), ident("b")};
  EXPECT_EQ(eqs.toString(), "EQS(a,b)");
  // A node type without a form of its own still prints its children after "error", whereas XOR
  // prints nothing at all.
  RFDAGS odd(static_cast<Symbol::TType>(12), ident("a"), ident("b"));
  EXPECT_EQ(odd.toString(), "errorab");
  EXPECT_EQ(RFDAGS(Symbol::ENUM).toString(), "error");
  EXPECT_EQ(RFDAGS(Symbol::XOR, ident("a"), ident("b")).toString(), "");
  RFDAGS lookup(Symbol::LOOKUP);
  // The children of a lookup alternate between pieces of the name and index expressions; the
  // indices are the ones put in braces.
  lookup.children = {ident("P"), ident("x"), ident("_"), ident("y")};
  EXPECT_EQ(lookup.toString(), "P{x}_{y}");
  // Printing checks that the operands it needs are there: a sum without children and a minus with
  // one child throw instead of reading past the end.
  EXPECT_THROW(RFDAGS(Symbol::SUM).toString(), std::out_of_range);
  RFDAGS shortMinus(Symbol::MINUS);
  shortMinus.children = {ident("a")};
  EXPECT_THROW(shortMinus.toString(), std::out_of_range);
}

TEST(Reduction, FoldsAndFlattens) {
  struct Case {
    std::string text;
    std::string reduced;
  };
  // Constants of one operation gather where the first of them stood: 2 + x + 3 gives (5 + x). A
  // neutral constant is dropped only behind the other operand, so x * 1 becomes x but 1 * x stays.
  // Nested nodes merge only if they have the same type: (a + 2) * (b * 3) * 2 flattens the inner
  // product and folds 3 * 2 to 6, while a + sum(b, c) keeps its sum.
  const std::vector<Case> cases = {
      {"2 + 3", "5"},
      {"sum(1, 2, 3)", "6"},
      {"2 + x + 3", "(5 + x)"},
      {"x * 1", "x"},
      {"1 * x", "(1 * x)"},
      {"x + 0", "x"},
      {"0 + x", "(0 + x)"},
      {"max(x, 3, 5)", "max(x, 5)"},
      {"min(x, oo)", "x"},
      {"max(2, 7)", "7"},
      {"x - 0", "x"},
      {"0 - x", "(0-x)"},
      {"6 / 2", "3"},
      {"x / 1", "x"},
      {"1 / x", "(1/x)"},
      {"a - b - c", "((a-b)-c)"},
      {"pow(2, 3)", "pow(2,3)"},
      {"5 / 0", "oo"},
      {"sum(x)", "x"},
      {"a + sum(b, c)", "(a + sum(b, c))"},
      {"(a + 2) * (b * 3) * 2", "((a + 2) * b * 6)"},
  };
  FunctionKit kit;
  // With no entries no name can be replaced, so the text changes through folding alone.
  FunctionRegistry empty;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto f = kit.parse(c.text);
    f->substituteFunctions(empty);  // walks every node bottom-up and reduces it
    EXPECT_EQ(f->toString(), c.reduced);
  }
  // An ENUM operand folds like a plain value: 2 + 3 turns the node itself into VALUE 5.
  RFDAGS withEnum(Symbol::ADD);
  RFDAGS e(Symbol::ENUM);
  e.value = 2;
  withEnum.children = {e, value(3)};
  reduce(withEnum);
  EXPECT_EQ(withEnum.type, Symbol::VALUE);
  EXPECT_EQ(withEnum.value, 5);
  // A sum without operands has nothing to fold and must come through reduce unchanged.
  RFDAGS emptySum(Symbol::SUM);
  reduce(emptySum);
  EXPECT_EQ(emptySum.type, Symbol::SUM);
  EXPECT_TRUE(emptySum.children.empty());
}

TEST(SimulatorFunctionTest, StructureQueries) {
  FunctionKit kit;
  auto sum = kit.parse("x+y");
  EXPECT_EQ(kit.parse("3")->size(), 1u);
  EXPECT_EQ(sum->size(), 3u);
  EXPECT_TRUE(sum->equals(kit.parse("x+y").get()));
  EXPECT_TRUE(*sum == kit.parse("x + y").get());
  // equals compares trees, not meaning: swapped operands or an added 0 make a different function.
  EXPECT_FALSE(sum->equals(kit.parse("y+x").get()));
  EXPECT_FALSE(sum->equals(kit.parse("x+y+0").get()));
  std::unique_ptr<Function> copy(sum->copy());
  EXPECT_TRUE(copy->equals(sum.get()));
  // NaN is unequal to itself, so a function holding it does not even equal itself.
  SimulatorFunction nan(std::numeric_limits<double>::quiet_NaN());
  EXPECT_FALSE(nan.equals(&nan));

  // less orders trees and needs no values, which is why x+y can be compared although x and y are
  // unbound.
  EXPECT_FALSE(sum->less(kit.parse("2").get()));
  EXPECT_TRUE(sum->less(kit.parse("x*y+1").get()));
  EXPECT_TRUE(kit.parse("1")->less(kit.parse("2").get()));

  // Each operator changes the function in place and puts the old tree on the left of a new node.
  // The parsed y is gone after its statement, so the sum must hold nodes of its own.
  auto x = kit.parse("x");
  *x *= 2;
  EXPECT_EQ(x->toString(), "(x * 2)");
  EXPECT_EQ(x->size(), 3u);
  *x += *kit.parse("y");
  *x -= 1;
  EXPECT_EQ(x->toString(), "(((x * 2) + y)-1)");

  EXPECT_THROW(kit.parse("x")->getValue(), NoValueException);
  EXPECT_THROW(kit.parse("3")->getVarName(), NoVariableException);
  EXPECT_EQ(kit.parse("x")->getVarName(), "x");
  EXPECT_EQ(kit.parse("x+1")->getType(), Symbol::ADD);

  std::set<std::string> names;
  // f is not registered, so its name is reported next to its argument Q.
  kit.parse("2 * P1 + k + f(Q)")->getVariables(names);
  EXPECT_EQ(names, (std::set<std::string>{"P1", "k", "f", "Q"}));
}

TEST(SimulatorFunctionTest, VariableIds) {
  FunctionKit kit;
  const std::map<std::string, unsigned> ids = {{"x", 4}, {"y", 7}};
  auto f = kit.parse("x+y");
  // Read the maximum only after binding: before it, the sum answers 0 although no variable has id
  // 0, and a lone variable answers the unbound id.
  EXPECT_EQ(f->maximalVarId(), 0u);
  EXPECT_EQ(kit.parse("x")->maximalVarId(), 4294967295u);
  f->setVariableIds(ids, {});
  EXPECT_EQ(f->maximalVarId(), 7u);
  EXPECT_TRUE(f->considersVarId(4));
  EXPECT_FALSE(f->considersVarId(5));
  EXPECT_THROW(kit.parse("x + z")->setVariableIds(ids, {}), UnresolvedVariableException);
}

// varIds answers for every id at once what considersVarId answers for one:
// repeated, nested and unbound variables included.
TEST(SimulatorFunctionTest, VarIdsAreTheIdsConsidered) {
  FunctionKit kit;
  // k is mapped to the very number that marks unbound variables, so that value has to be reported
  // like any other id.
  const std::map<std::string, unsigned> ids = {{"w", 0}, {"x", 4}, {"y", 7}, {"k", 4294967295u}};
  const unsigned unbound = 4294967295u;
  for (const char* text : {"5", "x", "x*x + 3", "min(y, x*w, 2) * x", "k + y", "binomial(y, 2) / (1 + w)"}) {
    SCOPED_TRACE(text);
    auto f = kit.parse(text);
    f->setVariableIds(ids, {});
    // Filled in ascending order without repeats, so varIds must be sorted and free of duplicates
    // as well: x*x + 3 gives just 4, and min(y, x*w, 2) * x gives 0, 4, 7.
    std::vector<unsigned> considered;
    for (unsigned id : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, unbound})
      if (f->considersVarId(id)) considered.push_back(id);
    const auto* s = dynamic_cast<const SimulatorFunction*>(f.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->varIds(), considered);
  }
}

TEST(SimulatorFunctionTest, PlacePatternsExpand) {
  FunctionKit kit;
  // Matches are spliced into the argument list where the pattern stood, so .*1 becomes P1, Q1
  // ahead of the 2.
  auto f = kit.parse("sum(@{P[0-9]+}@) + #(@{.*1}@, 2)");
  f->processRegularExpressions({"P1", "P2", "Q1"});
  EXPECT_EQ(f->toString(), "(sum(P1, P2) + #(P1, Q1, 2))");
  auto none = kit.parse("min(@{Z.*}@)");
  EXPECT_THROW(none->processRegularExpressions({"P1"}), InvalidParameterListException);
}

// Binds x to 0 and y to 1.
std::unique_ptr<Function> bound(FunctionKit& kit, const std::string& text) {
  auto f = kit.parse(text);
  f->setVariableIds({{"x", 0}, {"y", 1}}, {});
  return f;
}

TEST(Evaluation, ComputesOnTokenCountsByVariableId) {
  FunctionKit kit;
  // set takes the value first and the id second: x, bound to id 0, holds 3 tokens, and y holds 4.
  VectorBasedFunctionArgument a;
  a.set(3, 0);
  a.set(4, 1);
  struct Case {
    std::string text;
    double value;
  };
  // The remainder cuts its operands to integers, 7.5 % 2 being 7 % 2 = 1, and takes the sign of
  // the left one. Division stays in floating point, so 1/0 is infinity and no error.
  const std::vector<Case> cases = {
      {"x + 2*y", 11},
      {"x - y", -1},
      {"x / y", 0.75},
      {"7.5 % 2", 1},
      {"-7 % 3", -1},
      {"x ^ 2", 9},
      {"sqr(y)", 16},
      {"sqrt(y)", 2},
      {"binomial(y, 2)", 6},
      {"min(3, x, y)", 3},
      {"max(x, y)", 4},
      {"#(x, y, 1)", 3},
      {"abs(-x)", 3},
      {"floor(2.7) + ceil(2.2)", 5},
      {"sum(x, y, 1)", 8},
      {"prod(x, y)", 12},
      {"1/0", std::numeric_limits<double>::infinity()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(bound(kit, c.text)->compute(&a, 0), c.value);
  }
  EXPECT_TRUE(std::isnan(bound(kit, "0/0")->compute(&a, 0)));
  EXPECT_TRUE(std::isnan(bound(kit, "sqrt(-1)")->compute(&a, 0)));
  // The divisor 0.5 is cut to 0, and a remainder by 0 throws where a division would not.
  EXPECT_THROW(bound(kit, "5 % 0.5")->compute(&a, 0), DivisionByZeroException);
  EXPECT_THROW(bound(kit, "d(x)")->compute(&a, 0), ForbiddenOperationException);
  EXPECT_THROW(kit.parse("x")->compute(&a, 0), vesk::exc::Exc);  // unbound: id beyond the values
}

TEST(Evaluation, ConditionsAreNumbers) {
  FunctionKit kit;
  // Conditions only parse inside count, so build them directly.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  VectorBasedFunctionArgument a;
  // The right operand is 1 mod 0, which would throw if it were evaluated; a left side of 0 must
  // settle the result first.
  SimulatorFunction andShort(RFDAGS(Symbol::AND, value(0), RFDAGS(Symbol::MOD, value(1), value(0))));
  EXPECT_EQ(andShort.compute(&a, 0), 0);
  EXPECT_EQ(SimulatorFunction(RFDAGS(Symbol::EQ, value(nan), value(nan))).compute(&a, 0), 0);
  EXPECT_EQ(SimulatorFunction(RFDAGS(Symbol::NEQ, value(nan), value(nan))).compute(&a, 0), 1);
  // NaN is not 0 and therefore counts as true.
  EXPECT_EQ(SimulatorFunction(RFDAGS(Symbol::AND, value(nan), value(1))).compute(&a, 0), 1);
}

TEST(Evaluation, SetConstantsFreezesKnownValues) {
  FunctionKit kit;
  auto f = bound(kit, "x + 1");
  VectorBasedFunctionArgument a;
  a.set(3, 0);
  // setConstants returns a new function for the caller to own: with x = 3, x + 1 becomes the value
  // 4. The original f still reads id 0, as its own argument shows below.
  std::unique_ptr<Function> frozen(f->setConstants(&a));
  ASSERT_TRUE(frozen->isValue());
  EXPECT_EQ(frozen->getValue(), 4);
  std::unique_ptr<FunctionArgument> fresh(frozen->createFunctionArgument());
  EXPECT_EQ(frozen->compute(fresh.get(), 0), 4);
  std::unique_ptr<FunctionArgument> forF(f->createFunctionArgument());
  EXPECT_EQ(forF->getMaxVarId(), 0u);
}

// One const function is evaluated by eight threads at once, so compute may keep no scratch state
// in the function. Each thread has its own argument and writes its own slot of results, which
// needs no lock because the slots are read only after the joins.
TEST(Evaluation, ConcurrentEvaluationOfOneFunction) {
  FunctionKit kit;
  const std::unique_ptr<const Function> f = bound(kit, "x * y + min(x, y) - sum(x, 1)");
  std::vector<double> results(8);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < results.size(); ++t) {
    // t is captured by value since the loop goes on changing it while the thread runs.
    workers.emplace_back([&, t] {
      VectorBasedFunctionArgument a;
      a.set(t, 0);
      a.set(t + 1, 1);
      double last = 0;
      for (int i = 0; i < 2000; ++i) last = f->compute(&a, 0);
      results[t] = last;
    });
  }
  for (auto& w : workers) w.join();
  for (unsigned t = 0; t < results.size(); ++t) {
    const double x = t, y = t + 1;
    // y is x + 1, so min(x, y) is x and sum(x, 1) is x + 1. For t = 2 that makes 6 + 2 - 3 = 5.
    EXPECT_EQ(results[t], x * y + x - (x + 1));
  }
}

}  // namespace
