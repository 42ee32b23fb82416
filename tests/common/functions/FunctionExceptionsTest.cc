/*
 * Pins the exact text each function exception returns from what(), and the base class a handler
 * can catch it by. A message is the location, then a kind label, then details built from the
 * constructor arguments. The label can differ from the class name: ForbiddenOperationException
 * reports itself as UnsupportedOperationException.
 */
#include <gtest/gtest.h>

#include "common/functions/FunctionExceptions.h"

using namespace vesk::functions;

namespace {

// One fixed location gives every expected text the prefix "f.cc:7: ", wherever the lines of this
// test move.
const vesk::exc::Exc::FileLine kAt{"f.cc", 7};

TEST(FunctionExceptions, MessagesAndKinds) {
  struct Case {
    // Owns a copy of the text, because the exceptions in the table are temporaries and are gone
    // before the loop reads it.
    std::string what;
    std::string expected;
  };
  // Each parameter is followed by a blank, hence "(x 2 )" with one before the bracket. The cycle
  // puts its arrow only between names, so a single name prints without one.
  const std::vector<Case> cases = {
      {ParseException(kAt, "a+", 2).what(),
       "f.cc:7: ParseException: \nError when parsing function: 'a+' at position 2\n"},
      {InvalidParameterListException(kAt, {"x", "2"}, 1).what(),
       "f.cc:7: InvalidParameterList: \nInvalid function signature! \n\n invalid parameter list (x 2 ) at position "
       "1\n"},
      {InvalidFunctionNameException(kAt, "(a + b)").what(),
       "f.cc:7: InvalidFunctionNameException: \nInvalid function signature! \n\n invalid function name '(a + b)'\n"},
      {UnresolvedVariableException(kAt, "p", "p+1").what(),
       "f.cc:7: UnresolvedVariableException: \nError when computing function  'p+1'!\nvariable: p cannot be "
       "resolved\n"},
      {ForbiddenOperationException(kAt, Symbol::MINUS, "<under build>").what(),
       "f.cc:7: UnsupportedOperationException: \nForbidden operation in  function '<under build>'! symbol code: '-' "
       "wrong use in the current context!\n"},
      {InvalidArgumentNumberException(kAt, Symbol::MINUS, 1, 2).what(),
       "f.cc:7: InvalidArgumentNumberException: \n Wrong number of arguments to create operation with symbol code '-', "
       "number of available arguments 1, but 2 arguments are required!\n"},
      {CyclicTemplateException(kAt, {"g", "g"}).what(),
       "f.cc:7: CyclicTemplateException: Cycle in template instantiation process:\ng-->g"},
      {CyclicTemplateException(kAt, {"g"}).what(),
       "f.cc:7: CyclicTemplateException: Cycle in template instantiation process:\ng"},
      {NoValueException(kAt, "x").what(), "f.cc:7: NoValueException: 'x' is not a Value \n"},
      {NoVariableException(kAt, "3").what(), "f.cc:7: NoVariableException: '3' is not an identifier \n"},
      {DivisionByZeroException(kAt).what(), "f.cc:7: DivisionByZeroException: Error: division by zero!"},
      {InvalidPointerException(kAt).what(), "f.cc:7: InvalidPointerException: Error: use of invalid pointer!"},
      {InvalidSignatureException(kAt).what(), "f.cc:7: InvaliedSignaturException: \nInvalid function signature! \n"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.what, c.expected);
}

TEST(FunctionExceptions, Hierarchy) {
  // EXPECT_THROW accepts a derived type, so naming the base here proves that a handler for the
  // base catches both.
  EXPECT_THROW(throw NoValueException(kAt, "x"), NoTerminalException);
  EXPECT_THROW(throw NoVariableException(kAt, "x"), NoTerminalException);
  // An empty parameter list is accepted; the constructor must not rely on a first entry.
  EXPECT_THROW(throw InvalidParameterListException(kAt, {}, 0), InvalidSignatureException);
  EXPECT_THROW(throw InvalidFunctionNameException(kAt, "x"), InvalidSignatureException);
  EXPECT_THROW(throw DivisionByZeroException(kAt), vesk::exc::Exc);
}

}  // namespace
