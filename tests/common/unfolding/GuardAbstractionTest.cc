// Comparisons of colour values on a diagram of bindings: the part of the
// domain for which the left operand compares to the right one.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GuardKit.h"
#include "common/ds/IntSet.h"
#include "common/functions/FunctionArgument.h"
#include "common/functions/FunctionExceptions.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/eval/ColExprEvaluator.h"
#include "common/functions/eval/Comparison.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "common/functions/repr/SimulatorFunction.h"
#include "common/idd/Abstract.h"
#include "common/idd/Intsec.h"
#include "common/unfolding/IddGuardRepresentation.h"
#include "common/unfolding/IddPathIterator.h"

namespace {

using kelvor::test::Binding;
using kelvor::test::Guards;
using vesk::colexpr::environment;
using vesk::idd::Idd;
namespace fn = vesk::functions;
using Value = fn::ColorValue;

// The package set up for the variables (in name order) by a representation
// without guards; its solutions are the product of the domains.
class Abstraction : public testing::Test {
 protected:
  void use(std::vector<std::string> names) {
    kelvor::test::intVariable(env, "x", vesk::ds::IntSet(1, 3));
    kelvor::test::intVariable(env, "y", vesk::ds::IntSet(1, 3));
    kelvor::test::stringVariable(env, "s", "{a,b}");
    vars = std::move(names);
    rep = std::make_unique<vesk::unfolding::idd_guard_representation>(none, env, vars, false);
  }

  Idd product() const { return rep->getSolutions(); }

  // The domain's part where left op right holds.
  Idd keep(const Idd& domain, const std::string& left, const std::string& op, const std::string& right) {
    fn::FunctionRegistry registry;
    fn::SIMFunctionBuilder builder(registry);
    fn::BisonFunctionParser parser(builder);
    std::unique_ptr<fn::Function> f1(fn::parseFunctionString(parser, left));
    std::unique_ptr<fn::Function> f2(fn::parseFunctionString(parser, right));
    std::set<std::string> names;
    f1->getVariables(names);
    f2->getVariables(names);
    f1->setVariableIds(env.variablePositions, fn::convertOptions{});
    f2->setVariableIds(env.variablePositions, fn::convertOptions{});
    fn::ColExprEvaluator e1(dynamic_cast<const fn::SimulatorFunction*>(f1.get()));
    fn::ColExprEvaluator e2(dynamic_cast<const fn::SimulatorFunction*>(f2.get()));
    e1.init(env);
    e2.init(env);
    std::unique_ptr<fn::FunctionArgument> a1(f1->createFunctionArgument());
    std::unique_ptr<fn::FunctionArgument> a2(f2->createFunctionArgument());
    if (op == "==") return Idd::abstract<fn::EQ<Value>>(domain, e1, *a1, e2, *a2, names);
    if (op == "!=") return Idd::abstract<fn::NE<Value>>(domain, e1, *a1, e2, *a2, names);
    if (op == "<") return Idd::abstract<fn::L<Value>>(domain, e1, *a1, e2, *a2, names);
    if (op == "<=") return Idd::abstract<fn::LE<Value>>(domain, e1, *a1, e2, *a2, names);
    if (op == ">") return Idd::abstract<fn::G<Value>>(domain, e1, *a1, e2, *a2, names);
    return Idd::abstract<fn::GE<Value>>(domain, e1, *a1, e2, *a2, names);
  }

  // The bindings of the product in the comparison's result.
  std::vector<Binding> bindings(const std::string& left, const std::string& op, const std::string& right) {
    const Idd kept = vesk::idd::intsec(keep(product(), left, op, right), product());
    std::vector<Binding> out;
    if (vesk::idd::empty(kept)) return out;
    vesk::unfolding::idd_path_iterator it(kept);
    for (it.makeStep(); !it.path.empty(); it.makeStep()) {
      Binding b;
      for (size_t i = 0; i < vars.size(); ++i) b.push_back(it.path[i]->value);
      out.push_back(b);
    }
    return out;
  }

  environment env;
  Guards none;
  std::vector<std::string> vars;
  std::unique_ptr<vesk::unfolding::idd_guard_representation> rep;
};

TEST_F(Abstraction, KeepsWhereTheComparisonHolds) {
  use({"s", "x"});
  const std::vector<Binding> all = {{0, 1}, {0, 2}, {0, 3}, {1, 1}, {1, 2}, {1, 3}};
  const std::vector<Binding> none;
  const struct {
    const char* left;
    const char* op;
    const char* right;
    std::vector<Binding> kept;
  } cases[] = {
      {"x", "==", "x", all},
      {"x", "!=", "x", none},
      {"x", "<=", "x", all},
      {"x", ">", "x", none},
      {"1", "<", "2", all},
      {"2", "<", "1", none},
      {"x", ">=", "2", {{0, 2}, {0, 3}, {1, 2}, {1, 3}}},
      {"s", "==", "\"b\"", {{1, 1}, {1, 2}, {1, 3}}},
      // Values of different alternatives: an int comes before any string.
      {"s", "==", "1", none},
      {"s", "!=", "1", all},
      {"x", "<", "s", all},
      {"s", "<", "x", none},
      {"s", ">=", "3", all},
      {"x", ">", "\"a\"", none},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bindings(c.left, c.op, c.right), c.kept) << c.left << ' ' << c.op << ' ' << c.right;
  }
}

// An empty domain is the result at once: the operands, which would divide
// by zero, are not computed.
TEST_F(Abstraction, EmptyDomainComputesNothing) {
  use({"x"});
  EXPECT_TRUE(vesk::idd::empty(keep(Idd(Idd::EMPTY), "(x / 0)", "<", "1")));
  EXPECT_TRUE(vesk::idd::empty(keep(Idd(Idd::EMPTY), "(1 / 0)", "<", "1")));
  EXPECT_THROW(keep(product(), "(x / 0)", "<", "1"), fn::DivisionByZeroException);
}

// Results stored for the nodes of one call do not answer the next one over
// the same domain.
TEST_F(Abstraction, ConsecutiveCallsDoNotShareResults) {
  use({"x", "y"});
  const std::vector<Binding> below = {{1, 2}, {1, 3}, {2, 3}};
  const std::vector<Binding> above = {{2, 1}, {3, 1}, {3, 2}};
  EXPECT_EQ(bindings("x", "<", "y"), below);
  EXPECT_EQ(bindings("x", ">", "y"), above);
  EXPECT_EQ(bindings("y", "<", "x"), above);
  EXPECT_EQ(bindings("x", "<", "y"), below);
}

}  // namespace
