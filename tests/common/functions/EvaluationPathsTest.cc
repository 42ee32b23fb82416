/*
 * Evaluates function trees by two routes, compute on the function itself and
 * SimulatorFunctionEvaluator, and fixes where their results agree and where they part. The
 * remaining tests cover what these routes build on: tolerant comparisons, time and earlier states,
 * names composed at run time, grid moves, linlog factors, pair counts, binomials and integer
 * conversion. Trees refer to variables by id and an argument object holds the value for each id,
 * so parsed functions with variables go through setVariableIds before they are evaluated. Linlog
 * functions need SetValues as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <thread>
#include <variant>

#include "FunctionTestSupport.h"
#include "common/functions/FunctionArgument.h"
#include "common/functions/FunctionExceptions.h"
#include "common/functions/eval/Comparison.h"
#include "common/functions/eval/Evaluator.h"
#include "common/functions/eval/SimulatorFunctionEvaluator.h"
#include "common/functions/repr/BinominalCoefficient.h"
#include "common/functions/repr/SimulatorFunction.h"

using namespace vesk::functions;
using kelvor::test::FunctionKit;

namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

RFDAGS value(double v) {
  RFDAGS n(Symbol::VALUE);
  n.value = v;
  return n;
}

// Takes any number of children, where the RFDAGS constructor used in the cases takes two.
RFDAGS list(Symbol::TType t, std::vector<RFDAGS> children) {
  RFDAGS n(t);
  n.children = std::move(children);
  return n;
}

// What one path yields: a number, or the kind of exception it raises.
enum class Raises { DivisionByZero, Domain, Forbidden };
using Outcome = std::variant<double, Raises>;

template <class F>
Outcome outcomeOf(F&& evaluate) {
  // Exceptions of other kinds are not caught, so they fail the running test instead of being taken
  // for an outcome.
  try {
    return evaluate();
  } catch (const DivisionByZeroException&) {
    return Raises::DivisionByZero;
  } catch (const DomainErrorException&) {
    return Raises::Domain;
  } catch (const ForbiddenOperationException&) {
    return Raises::Forbidden;
  }
}

void expectOutcome(const Outcome& got, const Outcome& want) {
  // Stops this function on a mismatch, as std::get below would throw for the wrong alternative.
  ASSERT_EQ(got.index(), want.index());
  if (const double* w = std::get_if<double>(&want)) {
    const double g = std::get<double>(got);
    // NaN is unequal even to itself, so it can't be compared with EXPECT_EQ.
    if (std::isnan(*w))
      EXPECT_TRUE(std::isnan(g)) << g;
    else
      EXPECT_EQ(g, *w);
  } else {
    EXPECT_EQ(std::get<Raises>(got), std::get<Raises>(want));
  }
}

// The same trees on both paths: the direct evaluation of the analyses (IEEE,
// exact comparisons) and the simulation evaluator (raising, tolerant).
TEST(EvaluationPaths, DirectAndSimulationDiffer) {
  FunctionKit kit;
  struct Case {
    std::string what;
    RFDAGS tree;
    Outcome direct;
    Outcome simulation;
  };
  auto parsed = [&](const std::string& text) {
    // The lambda's return type drops any reference, so the caller gets a copy of the tree made
    // before the parsed function is destroyed.
    return dynamic_cast<const SimulatorFunction&>(*kit.parse(text)).getRoot();
  };
  const double sum = 0.1 + 0.2;  // 0.30000000000000004
  // Direct evaluation computes % on ints: 7.5 % 2 becomes 7 % 2 = 1, 0.5 becomes a zero divisor,
  // and 1e10 does not fit. Simulation computes on the doubles and gets 1.5, 0 and 1. In min and
  // max a NaN that comes later is passed over, but a leading one stays. In the divisor first case
  // both operands would raise in simulation, and the division by zero is the one that must
  // surface.
  const std::vector<Case> cases = {
      {"1/0", parsed("1/0"), inf, Raises::DivisionByZero},
      {"0/0", parsed("0/0"), nan, Raises::DivisionByZero},
      {"1/NaN", RFDAGS(Symbol::DIV, value(1), value(nan)), nan, nan},
      {"7.5 % 2", parsed("7.5 % 2"), 1.0, 1.5},
      {"-7 % 3", parsed("-7 % 3"), -1.0, -1.0},
      {"5 % 0.5", parsed("5 % 0.5"), Raises::DivisionByZero, 0.0},
      {"5 % 0", parsed("5 % 0"), Raises::DivisionByZero, Raises::DivisionByZero},
      {"NaN % 2", RFDAGS(Symbol::MOD, value(nan), value(2)), Raises::Domain, nan},
      {"1e10 % 3", parsed("1e10 % 3"), Raises::Domain, 1.0},
      {"0.1+0.2 = 0.3", RFDAGS(Symbol::EQ, value(sum), value(0.3)), 0.0, 1.0},
      {"0.1+0.2 != 0.3", RFDAGS(Symbol::NEQ, value(sum), value(0.3)), 1.0, 0.0},
      {"sqrt(-1)", parsed("sqrt(-1)"), nan, Raises::Domain},
      {"sqrt(0)", parsed("sqrt(0)"), 0.0, 0.0},
      {"log(-1)", parsed("log(-1)"), nan, Raises::Domain},
      {"log(0)", parsed("log(0)"), -inf, Raises::Domain},
      {"log(NaN)", list(Symbol::LOG, {value(nan)}), nan, nan},
      {"min(3, NaN, 1)", list(Symbol::MIN, {value(3), value(nan), value(1)}), 1.0, 1.0},
      {"min(NaN, 1)", list(Symbol::MIN, {value(nan), value(1)}), nan, nan},
      {"max(NaN, 1)", list(Symbol::MAX, {value(nan), value(1)}), nan, nan},
      {"max(2, NaN)", list(Symbol::MAX, {value(2), value(nan)}), 2.0, 2.0},
      {"divisor first", RFDAGS(Symbol::DIV, parsed("log(-1)"), parsed("1/0")), nan, Raises::DivisionByZero},
      {"time", parsed("time"), Raises::Forbidden, Raises::Forbidden},
      {"PRED", list(Symbol::PRED, {value(1)}), Raises::Forbidden, Raises::Forbidden},
  };
  VectorBasedFunctionArgument a;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SimulatorFunction f(c.tree);
    const SimulatorFunctionEvaluator<double> sim(&f, {});
    expectOutcome(outcomeOf([&] { return f.compute(&a, 0); }), c.direct);
    expectOutcome(outcomeOf([&] { return sim(&a); }), c.simulation);
  }
}

TEST(ToleranceComparisons, RelativeToTheSecondOperand) {
  const double u = 1 + std::ldexp(1.0, -52);  // the next double above 1
  EXPECT_FALSE(L<double>::op(1, u));          // 1 is close to u
  EXPECT_TRUE(G<double>::op(u, 1));           // u is not close to 1: the quotient is the bound
  EXPECT_TRUE(LE<double>::op(1, u));
  // Holds although 1 is less than u, since being close is enough for both GE and LE.
  EXPECT_TRUE(GE<double>::op(1, u));
  // The second operand sets the scale, so the test is not symmetric. Swapped, as on the next line,
  // the difference is as large as the operand itself and no longer counts as close.
  EXPECT_TRUE(EQ<double>::op(1e-300, 0));
  EXPECT_FALSE(EQ<double>::op(0, 1e-300));
  EXPECT_FALSE(EQ<double>::op(nan, nan));
  EXPECT_TRUE(NE<double>::op(nan, 1));
}

TEST(SimulationEvaluator, TimeDerivativesAndSchedules) {
  FunctionKit kit;
  auto bound = [&](const std::string& text) {
    auto f = kit.parse(text);
    // Binds x to id 0, the id the states below are filled at.
    f->setVariableIds({{"x", 0}}, {});
    return std::unique_ptr<SimulatorFunction>(dynamic_cast<SimulatorFunction*>(f.release()));
  };
  auto time = bound("time");
  auto d = bound("d(x)");
  auto d2 = bound("d2(x)");
  VectorBasedFunctionArgument plain;
  // A plain argument carries no time, so evaluating it raises.
  EXPECT_THROW((SimulatorFunctionEvaluator<double>(time.get(), {})(&plain)), ForbiddenOperationException);

  // Three states linked backwards, with x = 4, 10, 30 at times 1, 3, 5. d is the slope since the
  // predecessor: (10 - 4) / 2 = 3 and then (30 - 10) / 2 = 10. d2 is the change of that slope over
  // time, (10 - 3) / 2 = 3.5. Without enough predecessors the result is 0. The states are linked
  // by pointer, so they must all outlive the evaluation.
  ExtendedFunctionArgument first, second, third;
  first.set(4, 0);
  first.setTime(1);
  second.set(10, 0);
  second.setTime(3);
  second.setPredecessor(&first);
  third.set(30, 0);
  third.setTime(5);
  third.setPredecessor(&second);
  EXPECT_EQ((SimulatorFunctionEvaluator<double>(time.get(), {})(&second)), 3);
  EXPECT_EQ((SimulatorFunctionEvaluator<double>(d.get(), {})(&first)), 0);
  EXPECT_EQ((SimulatorFunctionEvaluator<double>(d.get(), {})(&second)), 3);
  EXPECT_EQ((SimulatorFunctionEvaluator<double>(d2.get(), {})(&second)), 0);
  EXPECT_EQ((SimulatorFunctionEvaluator<double>(d2.get(), {})(&third)), (10.0 - 3.0) / 2);

  auto scheduled = bound("Scheduled(5, 2, 20)");
  auto once = bound("Scheduled(5, 0, 20)");
  const SimulatorFunctionEvaluator<double> s(scheduled.get(), {});
  struct Case {
    double t, want;
  };
  // Up to time 5 the result is 5, afterwards the time plus 2, so 6 gives 8. At 19 that would be
  // 21, which is past 20, and the result is 0.
  for (const Case c : {Case{3, 5}, Case{5, 5}, Case{6, 8}, Case{19, 0}}) {
    ExtendedFunctionArgument at;
    at.setTime(c.t);
    EXPECT_EQ(s(&at), c.want) << "at time " << c.t;
  }
  // With 0 as the second parameter nothing follows the first time, hence 0 at time 6.
  ExtendedFunctionArgument at6;
  at6.setTime(6);
  EXPECT_EQ((SimulatorFunctionEvaluator<double>(once.get(), {})(&at6)), 0);
}

TEST(SimulationEvaluator, LookupByComposedName) {
  FunctionKit kit;
  auto parsed = kit.parse("cell_{i + 1}_{2}");
  parsed->setVariableIds({{"i", 0}}, {});
  const auto& f = dynamic_cast<const SimulatorFunction&>(*parsed);
  VectorBasedFunctionArgument a;
  a.set(3, 0);
  a.set(7, 1);
  // With i = 3 the name comes out as cell_4_2. It is looked up in the map given to the evaluator,
  // not among the ids bound above, and id 1 holds 7.
  const SimulatorFunctionEvaluator<double> known(&f, {{"i", 0}, {"cell_4_2", 1}});
  EXPECT_EQ(known(&a), 7);
  const SimulatorFunctionEvaluator<double> unknown(&f, {{"i", 0}});
  try {
    unknown(&a);
    FAIL() << "a name the net lacks must raise";
  } catch (const UnresolvedVariableException& e) {
    EXPECT_EQ(e.name(), "cell_4_2");
  }
  // Direct evaluation knows no place names.
  EXPECT_THROW(f.compute(&a, 0), ForbiddenOperationException);
}

// Places cell_0_0 .. cell_4_9 from id 100, row by row.
std::map<std::string, unsigned> gridIds() {
  std::map<std::string, unsigned> ids;
  for (unsigned x = 0; x < 5; ++x)
    for (unsigned y = 0; y < 10; ++y) ids["cell_" + std::to_string(x) + "_" + std::to_string(y)] = 100 + x * 10 + y;
  ids["x"] = 0;
  ids["y"] = 1;
  return ids;
}

TEST(GridMove, ReadsTheCellOfTheCoordinates) {
  FunctionKit kit;
  auto parsed = kit.parse("Move2DGrid(x, y, cell_0_0, cell_4_9, 2)");
  parsed->setVariableIds(gridIds(), {});
  const auto& f = dynamic_cast<const SimulatorFunction&>(*parsed);
  // The grid is worked out while binding, so evaluation only has to read it.
  EXPECT_EQ(f.getGridDescriptor().state, SimulatorFunction::GridDescriptor::State::Ready);
  VectorBasedFunctionArgument a;
  // Id 150 is one past the last cell, 149. It has a value, so x = 5 would quietly read 0 if the
  // bounds were not checked.
  a.set(0, 150);
  // Id 123 is cell_2_3; its value 6 times the last parameter 2 gives 12.
  a.set(6, 123);
  struct Case {
    double x, y;
    bool inside;
  };
  const SimulatorFunctionEvaluator<double> sim(&f, {});
  // Each coordinate needs its own check: 0,10 would lead to id 110, which is a valid cell, namely
  // cell_1_0.
  for (const Case c : {Case{2, 3, true}, Case{5, 0, false}, Case{-1, 0, false}, Case{0, 10, false}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    a.set(static_cast<unsigned>(c.x), 0);  // -1 wraps to a huge coordinate
    a.set(static_cast<unsigned>(c.y), 1);
    if (c.inside) {
      EXPECT_EQ(f.compute(&a, 0), 12);
      EXPECT_EQ(sim(&a), 12);
    } else {
      try {
        f.compute(&a, 0);
        FAIL();
      } catch (const vesk::exc::Exc& e) {
        EXPECT_EQ(e.getMsg(), "Move2DGrid: index out of bounds\n");
      }
    }
  }

  // A second move over other corners still moves on the first grid.
  auto two = kit.parse("Move2DGrid(x, y, cell_0_0, cell_4_9, 1) + Move2DGrid(x, y, cell_1_1, cell_2_2, 1)");
  // On its own corners the second move would have y = 3 outside. The sum 12 shows that both terms
  // read cell_2_3, 6 + 6.
  two->setVariableIds(gridIds(), {});
  a.set(2, 0);
  a.set(3, 1);
  EXPECT_EQ(two->compute(&a, 0), 12);

  // Corners without coordinates fail when evaluated, not when bound.
  auto ids = gridIds();
  // The id is that of cell_0_0, but coordinates are read from the name, and this one has none.
  ids["corner"] = 100;
  auto wrong = kit.parse("Move2DGrid(x, y, corner, cell_4_9, 1)");
  wrong->setVariableIds(ids, {});
  try {
    wrong->compute(&a, 0);
    FAIL();
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "wrong formula Move2DGrid\n");
  }
}

TEST(GridMove, LinlogTriplesAreNoGridBounds) {
  FunctionKit kit;
  auto parsed = kit.parse("Move2DGrid(x, y, cell_0_0, cell_4_9, 1)");
  parsed->setVariableIds(gridIds(), {});
  auto& f = dynamic_cast<SimulatorFunction&>(*parsed);
  // These numbers belong to the linlog data. The grid bounds must stay as bound, so cell_2_3 still
  // gives 6.
  f.SetValues({0, 4, 1});
  VectorBasedFunctionArgument a;
  a.set(2, 0);
  a.set(3, 1);
  a.set(6, 123);
  EXPECT_EQ(f.compute(&a, 0), 6);
}

TEST(GridMove, BoundFunctionsEvaluateConcurrently) {
  FunctionKit kit;
  auto parsed = kit.parse("Move2DGrid(x, y, cell_0_0, cell_4_9, 1)");
  parsed->setVariableIds(gridIds(), {});
  // One bound function is shared by the threads through a const reference. Each thread has its own
  // argument and writes to its own element of results, which is sized beforehand, so no lock is
  // needed.
  const Function& f = *parsed;
  std::vector<double> results(4);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < results.size(); ++t) {
    // The counter t is captured by value because the loop goes on changing it; the rest is
    // captured by reference and lives until the joins.
    workers.emplace_back([&, t] {
      VectorBasedFunctionArgument a;
      a.set(t, 0);
      a.set(t, 1);
      a.set(t + 1, 150);
      // Cell t,t has the id 100 + 11 * t and holds that same number, so a result mixed up between
      // threads would show.
      a.set(100 + 11 * t, 100 + 11 * t);
      for (int i = 0; i < 1000; ++i) results[t] = f.compute(&a, 0);
    });
  }
  for (auto& w : workers) w.join();
  for (unsigned t = 0; t < results.size(); ++t) EXPECT_EQ(results[t], 100 + 11 * t);
}

TEST(Linlog, FactorFromTheTriples) {
  auto f = std::make_unique<SimulatorFunction>(list(Symbol::LINLOG, {value(2)}));
  auto n = std::make_unique<SimulatorFunction>(list(Symbol::NLINLOG, {value(2)}));
  VectorBasedFunctionArgument a;
  a.set(4, 0);
  try {
    f->compute(&a, 0);
    FAIL();
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "linlog not initialized correctly!");
  }
  // Must come before evaluation; without it compute raises as above. The results fit 2 * (1 + ln(v
  // / 4)) for the value v of id 0, which is 2 at v = 4.
  f->SetValues({0, 4, 1});
  n->SetValues({0, 4, 1});
  EXPECT_DOUBLE_EQ(f->compute(&a, 0), 2);
  a.set(8, 0);
  EXPECT_DOUBLE_EQ(f->compute(&a, 0), 2 * (1 + std::log(2.0)));
  a.set(0, 0);
  // The logarithm of 0 would be minus infinity; NLINLOG gives 0 here.
  EXPECT_EQ(n->compute(&a, 0), 0);
}

TEST(PairCount, CountsAlignedEntities) {
  auto node = [](unsigned id) {
    RFDAGS n(Symbol::IDENT);
    n.id = id;
    return n;
  };
  VectorBasedFunctionArgument a;
  // Entity i pairs the values at ids 10 + i and 20 + i, which gives (1,5), (1,6) and (2,5). The
  // pair 2,6 counts as 0 although both values occur, because they never share an index.
  const unsigned xs[] = {1, 1, 2}, ys[] = {5, 6, 5};
  for (unsigned i = 0; i < 3; ++i) {
    a.set(xs[i], 10 + i);
    a.set(ys[i], 20 + i);
  }
  // CountXY gets its ranges as parameters, so the function's own tree is just a constant.
  const SimulatorFunction f(0.0);
  struct Case {
    unsigned x, y;
    double want;
  };
  for (const Case c : {Case{1, 5, 1}, Case{1, 6, 1}, Case{2, 6, 0}})
    EXPECT_EQ(f.CountXY(c.x, c.y, node(10), node(12), node(20), node(22), &a), c.want);
}

TEST(BinomialCoefficient, ExactAndBounded) {
  struct Case {
    unsigned n, k;
    uint64_t want;
  };
  // A k above n gives 0, and k = 0 or k = n gives 1.
  const std::vector<Case> cases = {
      {6, 3, 20},
      {2, 3, 0},
      {5, 2, 10},
      {5, 4, 5},
      {5, 5, 1},
      {3, 5, 0},
      {7, 0, 1},
      // The largest central coefficient that fits; the old product overflowed here.
      {66, 33, 7219428434016265740ull},
      {100000, 3, 166661666700000ull},
  };
  for (const auto& c : cases) EXPECT_EQ(binominal_coefficient(c.n, c.k), c.want) << c.n << " over " << c.k;
  // The result would be about 2.8e19, above the 64-bit limit of about 1.8e19. The next call would
  // need about 1e28.
  EXPECT_THROW(binominal_coefficient(68, 34), vesk::exc::Exc);
  EXPECT_THROW(binominal_coefficient(4000000000u, 3), vesk::exc::Exc);
}

TEST(IntegerEvaluator, Conversions) {
  FunctionKit kit;
  struct Case {
    std::string text;
    std::optional<int> asInt;
    std::optional<unsigned> asUnsigned;
  };
  // No value stands for a DomainErrorException. The value is truncated first and, for unsigned,
  // then wraps modulo 2^32: -2.9 becomes -2 and then 4294967294, and 4294967296 becomes 0. For int
  // there is no wrapping, so 3000000000 raises. Infinity and NaN raise for both types.
  const std::vector<Case> cases = {
      {"2.9", 2, 2u},
      {"-2.9", -2, 4294967294u},
      {"-1.5", -1, 4294967295u},
      {"4294967296.0", std::nullopt, 0u},
      {"3000000000.0", std::nullopt, 3000000000u},
      {"oo", std::nullopt, std::nullopt},
      {"0/0", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto f = kit.parse(c.text);
    const Evaluator<int> i(f.get());
    const Evaluator<unsigned> u(f.get());
    if (c.asInt)
      EXPECT_EQ(i(), *c.asInt);
    else
      EXPECT_THROW(i(), DomainErrorException);
    if (c.asUnsigned)
      EXPECT_EQ(u(), *c.asUnsigned);
    else
      EXPECT_THROW(u(), DomainErrorException);
  }
  auto x = kit.parse("x * 2");
  x->setVariableIds({{"x", 0}}, {});
  VectorBasedFunctionArgument a;
  a.set(21, 0);
  EXPECT_EQ(Evaluator<unsigned>(x.get())(a), 42u);
}

}  // namespace
