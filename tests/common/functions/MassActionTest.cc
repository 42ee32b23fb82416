/*
 * Checks mass-action functions, a constant rate times one binomial factor for each weighted
 * variable. On their argument, add stores an arc weight and set stores a token count and updates
 * the factor; compute then multiplies the rate by the factors found there. The tests add a weight
 * before they set its count, since a count without a weight makes no factor.
 */
#include <gtest/gtest.h>

#include <memory>

#include "common/functions/FunctionArgument.h"
#include "common/functions/FunctionExceptions.h"
#include "common/functions/repr/MassActionFunction.h"
#include "common/functions/repr/MassActionFunctionArgument.h"
#include "common/functions/repr/SimulatorFunction.h"

using namespace vesk::functions;

namespace {

TEST(MassAction, RateTimesBinomialFactors) {
  MassActionFunction f(2);
  std::unique_ptr<FunctionArgument> a(f.createFunctionArgument());
  a->add(2, 0);  // arc weights
  a->add(1, 3);
  a->set(5, 0);  // token counts: 5 over 2 and 4 over 1
  a->set(4, 3);
  a->set(9, 7);  // no weight: no factor
  auto& m = dynamic_cast<MassActionFunctionArgument&>(*a);
  // 5 over 2 is 10 and 4 over 1 is 4.
  EXPECT_EQ(m.getFactors(), (std::map<unsigned, uint64_t>{{0, 10}, {3, 4}}));
  // The second argument is an exclusive bound on the ids: 4 takes in both factors, 2 * 10 * 4,
  // while 3 leaves out id 3.
  EXPECT_EQ(f.compute(a.get(), 4), 80);
  EXPECT_EQ(f.compute(a.get(), 3), 20);
  EXPECT_EQ(f.compute(a.get(), 0), 2);
  // get returns the arc weight, not the token count of 4.
  EXPECT_EQ(a->get(3), 1u);
  EXPECT_FALSE(a->hasVariableValue(0));

  std::unique_ptr<Function> frozen(f.setConstants(a.get()));
  // Freezing multiplies the factors into the rate, while a plain copy keeps the 2.
  EXPECT_EQ(dynamic_cast<MassActionFunction&>(*frozen).getRate(), 80);
  std::unique_ptr<Function> copy(f.copy());
  EXPECT_EQ(dynamic_cast<MassActionFunction&>(*copy).getRate(), 2);
  std::unique_ptr<FunctionArgument> clone(a->clone());
  EXPECT_EQ(f.compute(clone.get(), 4), 80);

  // Clearing drops the weights too, so the new count has no factor and only the rate is left.
  a->clear();
  a->set(5, 0);
  EXPECT_EQ(f.compute(a.get(), 4), 2);
}

TEST(MassAction, ArithmeticPrintingAndEquality) {
  MassActionFunction f(2);
  f *= 3;
  f /= 2;
  EXPECT_EQ(f.getRate(), 3);
  EXPECT_THROW(f -= 1, ForbiddenOperationException);
  // Adding a function is accepted and leaves the rate as it is, whereas subtracting throws.
  f += SimulatorFunction(5.0);
  EXPECT_EQ(f.getRate(), 3);

  MassActionFunction half(0.5);
  EXPECT_EQ(half.toString(), "MassAction(0.5)\n");
  EXPECT_EQ(half.getType(), Symbol::MASSACTION);
  EXPECT_EQ(half.maximalVarId(), 4294967295u);

  struct Case {
    double a, b;
    bool equal;
  };
  // 1e-17 is far below the spacing of doubles near 1, so that sum is exactly 1.0. The order of the
  // operands matters for the tiny values.
  for (const Case c : {Case{1.0, 1.0 + 1e-17, true}, Case{1.0, 1.0001, false}, Case{0, 0, true}, Case{1e-300, 0, true},
                       Case{0, 1e-300, false}}) {
    MassActionFunction x(c.a), y(c.b);
    EXPECT_EQ(x.equals(&y), c.equal) << c.a << " vs " << c.b;
  }
  EXPECT_THROW(half.getValue(), NoValueException);
  EXPECT_THROW(half.getVarName(), NoVariableException);
}

TEST(MassAction, WeightsAboveOneAndLargeCounts) {
  MassActionFunction f(1);
  MassActionFunctionArgument a;
  a.add(3, 1);
  struct Case {
    unsigned tokens;
    double rate;
  };
  // With rate 1 the result is the binomial itself: 2 over 3 is 0, 6 over 3 is 20.
  for (const Case c : {Case{2, 0}, Case{3, 1}, Case{6, 20}, Case{100000, 166661666700000.0}}) {
    a.set(c.tokens, 1);
    EXPECT_EQ(f.compute(&a, 2), c.rate) << c.tokens << " tokens";
  }
  // A factor beyond 64 bits is an error, not a wrapped number.
  a.add(40, 2);
  // The factor is computed when the count is set, so the overflow shows here and not in compute.
  EXPECT_THROW(a.set(4000000000u, 2), vesk::exc::Exc);
  // A value store without weights is no mass-action argument.
  VectorBasedFunctionArgument plain;
  EXPECT_THROW(f.compute(&plain, 2), vesk::exc::Exc);
}

}  // namespace
