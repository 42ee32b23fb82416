// Chains of many terms and trees much deeper than the call stack would
// allow: every walk keeps its own stack.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "FunctionTestSupport.h"
#include "common/functions/FunctionArgument.h"
#include "common/functions/FunctionExceptions.h"
#include "common/functions/eval/LinearForm.h"
#include "common/functions/eval/SimulatorFunctionEvaluator.h"
#include "common/functions/repr/SimulatorFunction.h"

using namespace vesk::functions;
using kelvor::test::FunctionKit;

namespace {

// first, then n - 1 times separator and next.
std::string chain(const std::string& first, const std::string& separator, const std::string& next, size_t n) {
  std::string s = first;
  // Enough for the whole result as long as first is no longer than separator and next together,
  // which holds for the chains here.
  s.reserve(n * (separator.size() + next.size()));
  for (size_t i = 1; i < n; ++i) s += separator + next;
  return s;
}

std::string repeated(const std::string& piece, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += piece;
  return s;
}

const SimulatorFunction& simulator(const Function& f) { return dynamic_cast<const SimulatorFunction&>(f); }

// Reads, copies, compares, binds, prints, evaluates on both paths, freezes
// and releases the text; x is 2.
void expectWholeLife(FunctionKit& kit, const std::string& text, size_t nodes, const std::string& bound, double value) {
  auto f = kit.parse(text);
  // Counted on the tree as parsed; the steps below fold constants and would change the number.
  EXPECT_EQ(f->size(), nodes);
  std::unique_ptr<Function> copy(f->copy());
  EXPECT_TRUE(copy->equals(f.get()));
  std::set<std::string> names;
  f->getVariables(names);
  EXPECT_EQ(names, std::set<std::string>{"x"});
  // Calls are expanded before ids are bound, so the variables inside the expanded bodies get their
  // ids too.
  f->substituteFunctions(kit.registry);
  f->setVariableIds({{"x", 0}}, {});
  // The bound text shows what folding did: a chain of + 1 collapses to one constant, while a chain
  // of - 1 keeps its nesting.
  EXPECT_EQ(f->toString(), bound);
  EXPECT_EQ(f->maximalVarId(), 0u);
  EXPECT_TRUE(f->considersVarId(0));
  VectorBasedFunctionArgument a;
  a.set(2, 0);
  EXPECT_EQ(f->compute(&a, 0), value);
  // The second evaluation path must agree with compute on the same tree and the same argument.
  const SimulatorFunctionEvaluator<double> simulation(&simulator(*f), {{"x", 0}});
  EXPECT_EQ(simulation(&a), value);
  std::unique_ptr<Function> frozen(f->setConstants(&a));
  // Freezing put the values in place of the variables, so no argument is needed any more.
  EXPECT_EQ(frozen->compute(nullptr, 0), value);
}

TEST(LongChains, FlatChainsOfEveryOperator) {
  const size_t n = 100000;
  FunctionKit kit;
  kit.define("twice(a)", "2*a");
  struct Case {
    const char* what;
    std::string text;
    size_t nodes;
    std::string bound;
    double value;
  };
  // Subtraction groups to the left: for n = 3 this is "((x-1)-1)".
  const std::string deepMinus = repeated("(", n - 1) + "x" + repeated("-1)", n - 1);
  const std::string deepMod = repeated("(", n - 1) + "x" + repeated("%3)", n - 1);
  // Each pair adds four nodes, two operators and two ones, so 49999 pairs and the x make 199997
  // nodes.
  const size_t pairs = (n - 1) / 2;
  const std::string alternating = repeated("(", 2 * pairs) + "x" + repeated("-1) + 1)", pairs);
  // A chain of n leaves has n - 1 operators, hence 2n - 1 nodes. An abs(x) is two nodes, giving 2n
  // + n - 1 = 3n - 1. A twice(x) is already expanded to the three nodes of 2 * x when parsed,
  // giving 4n - 1.
  const Case cases[] = {
      {"+", chain("x", "+", "1", n), 2 * n - 1, "(x + 99999)", 2 + 99999.0},
      {"-", chain("x", "-", "1", n), 2 * n - 1, deepMinus, 2 - 99999.0},
      {"*", chain("x", "*", "1", n), 2 * n - 1, "x", 2},
      {"/", chain("x", "/", "1", n), 2 * n - 1, "x", 2},
      {"%", chain("x", "%", "3", n), 2 * n - 1, deepMod, 2},
      {"- and + in turn", "x" + repeated("-1+1", pairs), 4 * pairs + 1, alternating, 2},
      {"calls", chain("abs(x)", "+", "abs(x)", n), 3 * n - 1, "(" + chain("abs(x)", " + ", "abs(x)", n) + ")", 2.0 * n},
      {"calls of a defined function", chain("twice(x)", "+", "twice(x)", n), 4 * n - 1,
       "(" + chain("(2 * x)", " + ", "(2 * x)", n) + ")", 4.0 * n},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectWholeLife(kit, c.text, c.nodes, c.bound, c.value);
  }
}

TEST(LongChains, CallsExpandedAfterTheParse) {
  const size_t n = 100000;
  FunctionKit kit;
  kit.define("twice(a)", "2*a");
  // With this off the parse leaves the calls in the tree, and substituteFunctions has to expand
  // all of them in one walk.
  kit.builder.setImmediateSubstitution(false);
  auto f = kit.parse(chain("twice(x)", "-", "twice(x)", n));
  f->substituteFunctions(kit.registry);
  f->setVariableIds({{"x", 0}}, {});
  VectorBasedFunctionArgument a;
  a.set(2, 0);
  // The first term counts 4 and each of the other 99999 takes 4 away.
  EXPECT_EQ(f->compute(&a, 0), 4 - 4.0 * (n - 1));
  // "(2 * x)" has 7 characters; each further term adds those 7, a minus sign and a pair of
  // brackets, 10 in all.
  EXPECT_EQ(f->toString().size(), 7 + (n - 1) * 10);
}

// Right-nested forms grow the parser's stack: they read up to its limit and
// are refused beyond it, as a parse error.
TEST(LongChains, NestingReadsUpToTheParserLimit) {
  FunctionKit kit;
  const size_t n = 4000;
  struct Case {
    const char* what;
    std::string text;
    size_t nodes;
    std::string bound;
    double value;
  };
  // Powers group to the right, so n = 3 prints "pow(x,pow(1,1))". Parentheses make no nodes, which
  // leaves three for x-1 at any nesting. The number of minus signs is even, so the value stays 2.
  const Case cases[] = {
      {"^", chain("x", "^", "1", n), 2 * n - 1, "pow(x," + repeated("pow(1,", n - 2) + "1" + repeated(")", n - 1), 2},
      {"calls", repeated("abs(", n) + "x" + repeated(")", n), n + 1, repeated("abs(", n) + "x" + repeated(")", n), 2},
      {"parentheses", repeated("(", n) + "x-1" + repeated(")", n), 3, "(x-1)", 1},
      {"unary minus", repeated("-", n) + "x", n + 1, repeated("(-", n) + "x" + repeated(")", n), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectWholeLife(kit, c.text, c.nodes, c.bound, c.value);
  }
  for (const std::string& tooDeep : {chain("x", "^", "1", 100000), repeated("abs(", 20000) + "x" + repeated(")", 20000),
                                     repeated("-", 20000) + "x"}) {
    EXPECT_THROW(kit.parse(tooDeep), ParseException);
  }
}

// Trees built directly, far deeper than any text reads: unary chains and a
// right-leaning chain of powers.
TEST(DeepTrees, EveryWalkGoesToTheBottom) {
  // Fifty times the nesting the parser test above reads, so a walk that recursed once per node
  // would risk exhausting the call stack.
  const size_t depth = 200000;
  RFDAGS x(Symbol::IDENT);
  x.name = "x";
  struct Case {
    Symbol::TType type;
    double value;
    std::string text;
  };
  const Case cases[] = {
      {Symbol::UMINUS, 2, repeated("(-", depth) + "x" + repeated(")", depth)},
      {Symbol::ABS, 2, repeated("abs(", depth) + "x" + repeated(")", depth)},
      {Symbol::POW, 1, repeated("pow(1,", depth) + "x" + repeated(")", depth)},
  };
  for (const Case& c : cases) {
    // Only the start of the text, which is hundreds of thousands of characters long.
    SCOPED_TRACE(c.text.substr(0, 6));
    RFDAGS tree = x;
    // Builds from the leaf upwards: each round makes a new node and hangs the tree so far below it
    // as its last child.
    for (size_t i = 0; i < depth; ++i) {
      RFDAGS up(c.type);
      // A power needs its base as the first child. With base 1 the result is 1 whatever the
      // exponent.
      if (c.type == Symbol::POW) {
        RFDAGS one(Symbol::VALUE);
        one.value = 1;
        up.children.push_back(std::move(one));
      }
      // Moved, not copied: copying the subtree at every level would make the work grow with the
      // square of the depth.
      up.children.push_back(std::move(tree));
      tree = std::move(up);
    }
    SimulatorFunction f(std::move(tree));
    EXPECT_EQ(f.toString(), c.text);
    std::unique_ptr<Function> copy(f.copy());
    EXPECT_TRUE(copy->equals(&f));
    f.substituteFunctions(FunctionRegistry());
    f.setVariableIds({{"x", 0}}, {});
    EXPECT_EQ(f.maximalVarId(), 0u);
    VectorBasedFunctionArgument a;
    a.set(2, 0);
    EXPECT_EQ(f.compute(&a, 0), c.value);
    // The name map can stay empty because setVariableIds has already bound x in the tree.
    EXPECT_EQ(SimulatorFunctionEvaluator<double>(&f, {})(&a), c.value);
    std::unique_ptr<Function> frozen(f.setConstants(&a));
    // Freezing swaps the one variable for one value and folds nothing here, so the node count
    // stays.
    EXPECT_EQ(frozen->size(), f.size());
    const std::optional<LinearForm> form = linearForm(f);
    // Repeated negation only flips the sign of the coefficient; abs and a power with x in the
    // exponent have no linear form.
    EXPECT_EQ(form.has_value(), c.type == Symbol::UMINUS);
  }
}

TEST(DeepTrees, ANodeTakesItsOwnChildsPlace) {
  FunctionKit kit;
  // A copy of the root, since the parsed function is destroyed at the end of this statement.
  RFDAGS node = simulator(*kit.parse("sin(x + y)")).getRoot();
  // The source lives inside the destination's own children, so the assignment must take its
  // contents out before it releases them.
  node = std::move(node.children[0]);
  EXPECT_EQ(node.toString(), "(x + y)");
  // The same overlap for copy assignment: y must be copied before the old children go.
  node = node.children[1];
  EXPECT_EQ(node.toString(), "y");
}

}  // namespace
