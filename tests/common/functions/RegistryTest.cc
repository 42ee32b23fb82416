/*
 * Exercises the registry of named functions and the substitution of those names in parsed
 * expressions. A registry owns the raw pointers handed to it, and its copies share the entries, so
 * a function lives until the last registry holding it lets go. Substitution replaces registered
 * names by their bodies, folds constants on the way and reports cycles and wrong argument counts
 * as exceptions. Tests that call substituteFunctions themselves first turn the builder's immediate
 * substitution off, so that parsing leaves the names in place.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "FunctionTestSupport.h"
#include "common/functions/FunctionExceptions.h"
#include "common/functions/repr/SimulatorFunction.h"

using namespace vesk::functions;
using kelvor::test::FunctionKit;

namespace {

// The count is exact as long as objects are made through the double constructor, the only one here
// that raises it.
int liveCounted = 0;

class CountedFunction : public SimulatorFunction {
 public:
  explicit CountedFunction(double x) : SimulatorFunction(x) { ++liveCounted; }
  ~CountedFunction() override { --liveCounted; }
};

TEST(FunctionRegistry, RegistersReplacesAndLooksUp) {
  FunctionRegistry r;
  r.registerFunction("n", new CountedFunction(1));
  EXPECT_EQ(liveCounted, 1);
  r.registerFunction("n", new CountedFunction(2));
  EXPECT_EQ(liveCounted, 1);  // the first one is deleted
  ASSERT_NE(r.lookUpFunction("n"), nullptr);
  EXPECT_EQ(r.lookUpFunction("n")->function()->getValue(), 2);
  EXPECT_TRUE(r.lookUpFunction("n")->parameters().empty());
  EXPECT_EQ(r.lookUpFunction("never"), nullptr);

  FunctionRegistry shared = r;  // copies share entries
  EXPECT_EQ(shared.lookUpFunction("n"), r.lookUpFunction("n"));
  // Removing the name drops only r's hold on the entry. The shared copy still has it, so the count
  // stays at 1 until shared.clear() lets go of the last one.
  r.removeFunction("n");
  EXPECT_EQ(r.lookUpFunction("n"), nullptr);
  EXPECT_EQ(liveCounted, 1);
  shared.clear();
  EXPECT_EQ(liveCounted, 0);
}

// Registered as b, then a, and read back as "ab": iteration follows the names, not the order of
// registration. The exact text also needs a process in which nothing else has left entries in
// fReg().
TEST(FunctionRegistry, ProcessWideRegistryIsOneObjectInNameOrder) {
  EXPECT_EQ(&fReg(), &fReg());
  fReg().registerFunction("b", new SimulatorFunction(2));
  fReg().registerFunction("a", new SimulatorFunction(1));
  std::string names;
  for (const auto& [name, entry] : fReg()) names += name;
  EXPECT_EQ(names, "ab");
  EXPECT_TRUE(getFunctionList().empty());
}

TEST(FunctionRegistry, EntryPrintsParametersAndBody) {
  FunctionKit kit;
  FunctionRegistryEntry entry(kit.parse("p*q").release(), {"p", "q"});
  std::ostringstream out;
  out << entry;
  EXPECT_EQ(out.str(), "(p, q) = (p * q)");
  FunctionRegistryEntry constant(new SimulatorFunction(3), {});
  std::ostringstream c;
  c << constant;
  EXPECT_EQ(c.str(), "() = 3");
  // Copying an entry clones the body, unlike copying a registry: the pointers differ while the
  // trees are equal.
  FunctionRegistryEntry copy = entry;
  EXPECT_NE(copy.function(), entry.function());
  EXPECT_TRUE(copy.function()->equals(entry.function()));
}

TEST(FunctionRegistry, SubstitutionResolvesNamesAndFolds) {
  FunctionKit kit;
  // With immediate substitution on, parse would already expand the names and leave nothing for the
  // call below.
  kit.builder.setImmediateSubstitution(false);
  kit.registry.registerFunction("k", new SimulatorFunction(3));
  kit.registry.registerFunction("a", kit.builder.createVariable("b", false));
  kit.define("f(x, y)", "x - y");
  kit.define("sq(x)", "x * x");
  struct Case {
    std::string text;
    std::string substituted;
  };
  // sq(f(k, 1)) runs through f(3, 1) = 3 - 1 = 2 to 2 * 2 = 4. f(y, x) shows that parameters are
  // replaced all at once: one after the other would end in x-x or y-y. An unknown call such as g
  // keeps its name, but its arguments are still resolved.
  const std::vector<Case> cases = {
      {"k + x", "(3 + x)"}, {"2 + x + 3", "(5 + x)"}, {"x * 1", "x"},
      {"1 * x", "(1 * x)"}, {"a + k", "(b + 3)"},     {"f(y + 1, 2)", "((y + 1)-2)"},
      {"f(y, x)", "(y-x)"}, {"f(x, y)", "(x-y)"},     {"sq(f(k, 1))", "4"},
      {"g(k)", "g(3)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto fn = kit.parse(c.text);
    fn->substituteFunctions(kit.registry);
    EXPECT_EQ(fn->toString(), c.substituted);
  }
  auto call = kit.parse("k(1)");  // a constant keeps the children of its call
  call->substituteFunctions(kit.registry);
  EXPECT_TRUE(call->isValue());
  EXPECT_EQ(call->getValue(), 3);
  // size counts nodes: the value 3 and the argument 1 kept below it.
  EXPECT_EQ(call->size(), 2u);
}

TEST(FunctionRegistry, SubstitutionRejectsCyclesAndWrongCalls) {
  FunctionKit kit;
  kit.builder.setImmediateSubstitution(false);
  kit.define("g", "g + 1");
  kit.define("f(x)", "x");
  kit.define("p", "q * 2");
  kit.define("q", "p + 1");
  try {
    kit.parse("g")->substituteFunctions(kit.registry);
    // FAIL ends the test at once, so a substitution that returns quietly cannot pass.
    FAIL();
  } catch (const CyclicTemplateException& e) {
    EXPECT_EQ(e.getMsg(), "Cycle in template instantiation process:\ng-->g");
  }
  try {
    kit.parse("p")->substituteFunctions(kit.registry);
    FAIL();
  } catch (const CyclicTemplateException& e) {
    // The reported path starts at the name asked for and closes when that name comes up again.
    EXPECT_EQ(e.getMsg(), "Cycle in template instantiation process:\np-->q-->p");
  }
  try {
    kit.parse("f(1, 2)")->substituteFunctions(kit.registry);
    FAIL();
  } catch (const InvalidArgumentNumberException& e) {
    EXPECT_EQ(e.number(), 2);
    EXPECT_EQ(e.required(), 1);
  }
  // Aliases that name each other end in the same report.
  kit.registry.registerFunction("a", kit.builder.createVariable("b", false));
  kit.registry.registerFunction("b", kit.builder.createVariable("a", false));
  EXPECT_THROW(kit.parse("a")->substituteFunctions(kit.registry), CyclicTemplateException);
}

TEST(FunctionRegistry, InstantiationExceptionIsNoParseException) {
  // Immediate substitution stays on here, so parse itself meets the wrong call f(1, 2).
  FunctionKit kit;
  kit.define("f(x)", "x");
  bool caughtAsParse = false;
  try {
    // The nested handlers tell the types apart: anything derived from ParseException would stop at
    // the inner one and set the flag. This exception passes through to the outer one, although its
    // text mentions ParseException.
    try {
      kit.parse("f(1, 2)");
    } catch (const ParseException&) {
      caughtAsParse = true;
    }
  } catch (const InstantiationException& e) {
    EXPECT_NE(std::string(e.what()).find(": ParseException: "), std::string::npos);
  }
  EXPECT_FALSE(caughtAsParse);
}

}  // namespace
