// The builder's operations on a stack of three names.
#include <gtest/gtest.h>

#include <string>

#include "TreeShape.h"
#include "common/colexpr/TreeBuilder.h"
#include "common/exc/Exc.h"

namespace {

using kelvor::test::shape;
using vesk::colexpr::Symbol;

// The whole stack, bottom first, gathered under one NONE node.
std::string stack(vesk::colexpr::builder& b) {
  // Takes as many operands as the stack holds, so leftovers show up too. The builder is changed by
  // this: afterwards its stack is the single NONE node.
  b.createNaryOperation(Symbol::NONE, static_cast<int>(b.size()));
  return shape(b.node());
}

// With 0 operands a leaf is pushed. A list of one, such as PLUSPLUS with 1, leaves its operand
// bare. GUARD_EXPRESSION wraps the top node whatever the count says. For FUNCTION_CALL the count
// includes the name, so 3 means a name and two arguments.
TEST(ColexprBuilder, CreateOperation) {
  const struct {
    Symbol::TType kind;
    int n;
    std::string stack;
  } cases[] = {
      {Symbol::PLUS, 0, "NONE(a,b,c,PLUS)"},
      {Symbol::TRUE, 0, "NONE(a,b,c,TRUE)"},
      {Symbol::FALSE, 0, "NONE(a,b,c,FALSE)"},
      {Symbol::PLUSPLUS, 1, "NONE(a,b,c)"},
      {Symbol::PLUSPLUS, 2, "NONE(a,PLUSPLUS(b,c))"},
      {Symbol::MINUSMINUS, 2, "NONE(a,MINUSMINUS(b,c))"},
      {Symbol::EXPRESSION, 1, "NONE(a,b,c)"},
      {Symbol::EXPRESSION, 3, "NONE(EXPRESSION(a,b,c))"},
      {Symbol::SEPARATOR, 2, "NONE(a,b,c)"},
      {Symbol::PROD, 2, "NONE(a,b,c)"},
      {Symbol::SUM, 2, "NONE(a,b,c)"},
      {Symbol::UMINUS, 1, "NONE(a,b,c)"},
      {Symbol::XOR, 2, "NONE(a,b,c)"},
      {Symbol::GUARD_EXPRESSION, 3, "NONE(a,b,GUARD_EXPRESSION(c))"},
      {Symbol::VALUE_EXPRESSION, 2, "NONE(a,b,VALUE_EXPRESSION(c))"},
      {Symbol::FUNCTION_CALL, 3, "NONE(FUNCTION_CALL:a(b,c))"},
      {Symbol::FUNCTION_CALL, 1, "NONE(a,b,FUNCTION_CALL:c)"},
      {Symbol::COLORSET_DEFINITION, 1, "NONE(a,b,COLORSET_DEFINITION(c))"},
      {Symbol::TUPLE, 3, "NONE(TUPLE(a,b,c))"},
      {Symbol::ELEM, 2, "NONE(a,ELEM(b,c))"},
      {Symbol::IDENT, 2, "NONE(a,b,c)"},
      {Symbol::INTEGER, 1, "NONE(a,b,c)"},
      {Symbol::ALL, 2, "NONE(a,b,c)"},
      {Symbol::FALSE, 1, "NONE(a,b,c)"},
  };
  for (const auto& c : cases) {
    vesk::colexpr::builder b;
    // Three names lie ready even for smaller counts, so a row also shows which nodes were left
    // untouched.
    for (const char* name : {"a", "b", "c"}) b.processVariable(name);
    b.createOperation(c.kind, c.n);
    EXPECT_EQ(stack(b), c.stack) << kelvor::test::enumerator(c.kind) << " " << c.n;
  }
}

// The function name is pushed before its arguments, and x below it must survive. The match is
// exact: "SUM" gets its own kind, "Sum" is an ordinary call that keeps its name as text.
TEST(ColexprBuilder, FunctionsTakeTheirNameFromBelowTheArguments) {
  for (const std::string name : {"PROD", "SUM", "CONCAT", "SUBSTR", "LENGTH", "Sum"}) {
    vesk::colexpr::builder b;
    b.processVariable("x");
    b.processVariable(name);
    b.processInteger(1);
    b.processString("s");
    b.createFunction(2);
    const std::string call = name == "Sum" ? "FUNCTION_CALL:Sum" : name;
    EXPECT_EQ(stack(b), "NONE(x," + call + "(1,\"s\"))");
  }
}

TEST(ColexprBuilder, CountersAndMisuse) {
  vesk::colexpr::builder b;
  b.incParam();
  b.incParam();
  EXPECT_EQ(b.nrParam(), 2);
  b.processDouble(0.5);
  // Building a node also sets the parameter count back, here from 2 to 0.
  b.createNaryOperation(Symbol::TUPLE, 1);
  EXPECT_EQ(b.nrParam(), 0);
  EXPECT_EQ(b.lastSymbol(), 0);

  // node() leaves the top node in place, so adding it again yields two equal tuples.
  b.addNode(b.node());
  EXPECT_EQ(stack(b), "NONE(TUPLE(d0.500000),TUPLE(d0.500000))");
  // stack() has just reduced everything to one node. Two operands are too many for it, and so is
  // one argument plus a function name.
  EXPECT_THROW(b.createNaryOperation(Symbol::PLUS, 2), vesk::exc::Exc);
  EXPECT_THROW(b.createFunction(1), vesk::exc::Exc);
  b.clear();
  EXPECT_THROW(b.node(), vesk::exc::Exc);
}

}  // namespace
