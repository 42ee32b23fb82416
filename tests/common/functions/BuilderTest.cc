/*
 * Drives SIMFunctionBuilder in two ways: directly, with operands pushed by the process calls and
 * consumed by createOperation, and through FunctionKit, which parses text against a registry of
 * constants, aliases and templates. Results are mostly compared as printed text, since that shows
 * operand order, grouping and which names were replaced. The order of calls matters: a name takes
 * effect in texts parsed after its registration, because the parser substitutes at once unless
 * that is switched off.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FunctionTestSupport.h"
#include "common/functions/FunctionExceptions.h"
#include "common/functions/repr/SimulatorFunction.h"

using namespace vesk::functions;
using kelvor::test::FunctionKit;

namespace {

// Takes over the raw pointer from getFunction, so the tree is freed at the end of the expression
// that uses it.
std::unique_ptr<Function> take(SIMFunctionBuilder& b) { return std::unique_ptr<Function>(b.getFunction()); }

TEST(FunctionBuilder, StackModeKeepsOperandOrder) {
  FunctionRegistry registry;
  SIMFunctionBuilder b(registry);
  // In stack mode createOperation consumes the nodes pushed before it, the earlier one as the left
  // operand.
  b.setStackMode(true);
  b.processVariable("a");
  b.processVariable("b");
  b.createOperation(Symbol::MINUS);
  EXPECT_EQ(take(b)->toString(), "(a-b)");
  EXPECT_EQ(b.lastSymbol(), Symbol::MINUS);
  b.reset();
  // Taking the function left the last symbol in place; reset is what puts it back to -2.
  EXPECT_EQ(b.lastSymbol(), -2);
}

TEST(FunctionBuilder, MassActionRewritingSequence) {
  FunctionRegistry registry;
  SIMFunctionBuilder b(registry);
  b.setStackMode(true);
  b.reset();
  b.processReal(0.5);
  b.processVariable("P");
  b.createOperation(Symbol::MUL);
  b.processVariable("Q");
  // The integer follows Q, so BINOMIAL consumes just Q and 2 and leaves 0.5 * P below it for the
  // final MUL.
  b.processInteger(2);
  b.createOperation(Symbol::BINOMIAL);
  b.createOperation(Symbol::MUL);
  EXPECT_EQ(take(b)->toString(), "((0.5 * P) * binomial(Q,2))");
}

TEST(FunctionBuilder, TooFewNodesAndUnbuiltCodes) {
  FunctionRegistry registry;
  SIMFunctionBuilder b(registry);
  b.setStackMode(true);
  b.processVariable("a");
  try {
    b.createOperation(Symbol::MINUS);
    FAIL();
  } catch (const InvalidArgumentNumberException& e) {
    EXPECT_EQ(e.number(), 1);
    EXPECT_EQ(e.required(), 2);
    EXPECT_NE(e.getMsg().find("symbol code '-', number of available arguments 1, but 2"), std::string::npos);
  }
  // SUM has no fixed operand count; setParam makes it ask for three, more than were ever pushed.
  b.setParam(3);
  EXPECT_THROW(b.createOperation(Symbol::SUM), InvalidArgumentNumberException);
  const std::vector<Symbol::TType> rejected = {Symbol::BIOLEVEL, Symbol::VALUE, Symbol::IDENT,
                                               Symbol::TIME,     Symbol::NOT,   Symbol::XOR};
  for (auto code : rejected) EXPECT_THROW(b.createOperation(code), ForbiddenOperationException);
  // A rejected code is still recorded: XOR came last in the list and threw like the others.
  EXPECT_EQ(b.lastSymbol(), Symbol::XOR);
  std::vector<Function*> none;
  EXPECT_THROW(b.composeFunctions(none, Symbol::ADD), vesk::exc::Exc);
  b.reset();
  EXPECT_THROW(b.getFunction(), vesk::exc::Exc);
}

TEST(FunctionBuilder, ConstantsAndAliasesAreFollowed) {
  FunctionKit kit;
  kit.registry.registerFunction("k", kit.builder.createConstantFunction(2));
  // The alias is registered before its target b exists. It is followed when used, so a * k goes
  // from a over b to 3.
  kit.registry.registerFunction("a", kit.builder.createVariable("b", false));
  kit.registry.registerFunction("b", kit.builder.createConstantFunction(3));
  kit.registry.registerFunction("u", kit.builder.createVariable("unknown", false));
  EXPECT_EQ(kit.print("k"), "2");
  EXPECT_EQ(kit.print("a * k"), "(3 * 2)");
  EXPECT_EQ(kit.print("u"), "u");  // renamed only by a later substitution
}

TEST(FunctionBuilder, CyclicAliasesAreReportedWithTheirNames) {
  FunctionKit kit;
  // What --const=a=b,b=a leaves in the registry.
  kit.registry.registerFunction("a", kit.parse("b").release());
  kit.registry.registerFunction("b", kit.parse("a").release());
  // Parsing a lone alias keeps the name as written, so b refers to a and the cycle has two links.
  ASSERT_EQ(kit.registry.lookUpFunction("b")->function()->getVarName(), "a");
  for (const std::string text : {"a + 1", "2 * b"}) {
    try {
      kit.parse(text);
      ADD_FAILURE() << text;
    } catch (const CyclicTemplateException& e) {
      const std::string msg = e.getMsg();
      EXPECT_TRUE(msg == "Cycle in template instantiation process:\na-->b-->a" ||
                  msg == "Cycle in template instantiation process:\nb-->a-->b")
          << msg;
    }
  }
  kit.registry.registerFunction("s", kit.builder.createVariable("s", false));
  EXPECT_THROW(kit.parse("s"), CyclicTemplateException);
}

TEST(FunctionBuilder, TemplatesSubstituteTheirArguments) {
  FunctionKit kit;
  kit.define("f(x, y)", "x + y");
  kit.define("g(x, y)", "x - y");
  kit.define("h", "2 * z");
  EXPECT_EQ(kit.print("f(1, y)"), "(1 + y)");
  EXPECT_EQ(kit.print("f(x, y)"), "(x + y)");
  // Both parameters are replaced at once. One after the other, x by y and then y by x, x - y would
  // end as x-x.
  EXPECT_EQ(kit.print("g(y, x)"), "(y-x)");
  EXPECT_EQ(kit.print("g(y + 1, 2)"), "((y + 1)-2)");
  EXPECT_EQ(kit.print("h + f(h, 3)"), "((2 * z) + ((2 * z) + 3))");
  EXPECT_EQ(kit.print("f(f(1, a), b)"), "(1 + a + b)");  // expansions are reduced
}

TEST(FunctionBuilder, WrongArgumentCountRaisesInstantiationException) {
  FunctionKit kit;
  kit.define("f(x, y)", "x + y");
  struct Case {
    std::string text;
    unsigned given;
  };
  // Too many, none and too few; a bare f counts as a call with zero arguments.
  for (const Case& c : std::vector<Case>{{"f(1, 2, 3)", 3}, {"f", 0}, {"1 + f(1)", 1}}) {
    SCOPED_TRACE(c.text);
    try {
      kit.parse(c.text);
      ADD_FAILURE();
    } catch (const InstantiationException& e) {
      EXPECT_EQ(e.availableParam(), c.given);
      EXPECT_EQ(e.name(), "f");
      EXPECT_EQ(e.getMsg(),
                "\nError when instantiating function template 'f' with (x, y) = (x + y)\n"
                "avaibale paramater: " +
                    std::to_string(c.given) + ", expecting 2\n");
      EXPECT_EQ(e.getExcName(), "ParseException");
    }
  }
}

TEST(FunctionBuilder, RegisterFunctionTemplate) {
  FunctionKit kit;
  kit.define("c", "1");
  // The signature is only lent through get, while release hands the body over.
  kit.builder.registerFunctionTemplate(kit.parse("c2").get(), kit.parse("5").release(), false);
  EXPECT_EQ(kit.registry.lookUpFunction("c2")->function()->getValue(), 5);
  // The signature "c" now parses as the value 1, so use an identifier.
  auto ident = std::unique_ptr<Function>(kit.builder.createVariable("c", false));
  // Without the overwrite flag the old definition stays and no exception is raised.
  kit.builder.registerFunctionTemplate(ident.get(), kit.parse("7").release(), false);
  EXPECT_EQ(kit.registry.lookUpFunction("c")->function()->getValue(), 1);
  kit.builder.registerFunctionTemplate(ident.get(), kit.parse("7").release(), true);
  EXPECT_EQ(kit.registry.lookUpFunction("c")->function()->getValue(), 7);

  try {
    kit.builder.registerFunctionTemplate(kit.parse("f(x, 2)").get(), kit.parse("x").release(), true);
    FAIL();
  } catch (const InvalidParameterListException& e) {
    EXPECT_EQ(e.parameter(), (std::vector<std::string>{"x", "2"}));
    // Positions count from zero, so the literal 2 is at 1.
    EXPECT_EQ(e.position(), 1u);
  }
  EXPECT_THROW(kit.builder.registerFunctionTemplate(kit.parse("a+b").get(), kit.parse("1").release(), true),
               InvalidFunctionNameException);
  // The failed registration of f left nothing in the registry.
  EXPECT_EQ(kit.registry.lookUpFunction("f"), nullptr);
}

TEST(FunctionBuilder, ImmediateSubstitutionCanBeSwitchedOff) {
  FunctionKit kit;
  kit.registry.registerFunction("k", kit.builder.createConstantFunction(2));
  kit.define("f(x)", "x * k");
  EXPECT_TRUE(kit.builder.immediateSubstitution());
  // The expansion of f is folded, 3 * 2 to 6, but the sum written around it is not.
  EXPECT_EQ(kit.print("f(3) + k"), "(6 + 2)");
  kit.builder.setImmediateSubstitution(false);
  auto f = kit.parse("f(3) + k");
  EXPECT_EQ(f->toString(), "(f(3) + k)");
  // Later substitution resolves f and k together and folds the whole tree: 3 * 2 + 2 = 8.
  f->substituteFunctions(kit.registry);
  EXPECT_EQ(f->toString(), "8");
}

}  // namespace
