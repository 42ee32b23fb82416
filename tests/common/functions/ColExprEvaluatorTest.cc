// Function trees over colour values: the outcome of every case, value or
// failure, as one line of text.
#include <gtest/gtest.h>

#include <boost/variant.hpp>
#include <climits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "FunctionTestSupport.h"
#include "common/ds/IntSet.h"
#include "common/ds/StringSet.h"
#include "common/functions/FunctionArgument.h"
#include "common/functions/FunctionExceptions.h"
#include "common/functions/eval/ColExprEvaluator.h"
#include "common/functions/eval/Comparison.h"
#include "common/functions/repr/SimulatorFunction.h"

using namespace vesk::functions;
using kelvor::test::FunctionKit;
using vesk::ds::IntSet;
using vesk::ds::StringSet;
using Value = ColExprEvaluator::Value;

namespace {

// What init reads of a colour environment, and no more.
struct FakeEnvironment {
  // Gives the id under which the argument holds each variable. A name here must also have a colour
  // set below, or init raises.
  std::map<std::string, uint32_t> variablePositions;
  std::map<std::string, IntSet> ints;
  std::map<std::string, StringSet> strings;

  bool isIntVariable(const std::string& name) const { return ints.count(name) != 0; }
  bool isStringVariable(const std::string& name) const { return strings.count(name) != 0; }
  // The at calls throw for an unknown name, so the matching is-function has to be asked first.
  const IntSet& getIntVarColorset(const std::string& name) const { return ints.at(name); }
  const StringSet& getStringVarColorset(const std::string& name) const { return strings.at(name); }
};

// An IntSet starts out cyclic, which x in the fixture relies on. The set is taken by value, so a
// temporary can be passed and the caller's set stays as it was.
IntSet acyclic(IntSet s) {
  s.setCyclic(false);
  return s;
}

// The type goes in front of the value, so that true, 1 and '1' can't pass for each other in a
// comparison of texts. The case numbers follow the order of the alternatives in Value: bool, int,
// string.
std::string show(const Value& v) {
  switch (v.which()) {
    case 0: return boost::get<bool>(v) ? "bool true" : "bool false";
    case 1: return "int " + std::to_string(boost::get<int>(v));
    default: return "string '" + boost::get<std::string>(v) + "'";
  }
}

// The value, or the kind of failure with what tells it apart.
template <class F>
std::string outcome(F&& f) {
  // Handlers are tried from top to bottom, so the one for the general Exc has to stay below the
  // special ones; above them it would catch whatever derives from it and lose the distinction.
  try {
    return show(f());
  } catch (const boost::bad_get&) {
    return "bad_get";
  } catch (const DivisionByZeroException& e) {
    // The source name is part of the text, so a case also fixes where the exception was raised,
    // not just its kind.
    return std::string("division by zero in ") + e.file();
  } catch (const ForbiddenOperationException& e) {
    return "forbidden " + std::to_string(e.symbol()) + " in " + e.file();
  } catch (const DomainErrorException&) {
    return "domain error";
  } catch (const vesk::exc::Exc& e) {
    return std::string(e.file()) + ": " + e.getMsg();
  } catch (const std::out_of_range& e) {
    // The library's own texts vary; the map's is the evaluator's.
    const std::string what = e.what();
    return what == "map::at:  key not found" ? "out of range: " + what : "out of range";
  }
}

// What file() returns for exceptions raised by the evaluator. Expected texts are built from it, so
// they follow if it changes here.
const std::string kSource = "vesk/functions/eval/colexpr_evaluator";

// Variables at positions 0..4 with the argument's values: x = 3 in the
// cyclic 1..3, y = 3 in an acyclic 1..3, s = 1 (b) and r = 0 (a) in the
// cyclic {a, b, c}, bad = 3, past the end of {a, b, c}. The argument also
// holds 0 for id 7, which is no position.
class ColExpr : public ::testing::Test {
 protected:
  // The member initialiser of abc has run before this body, so the three string variables can take
  // copies of it.
  ColExpr() {
    env.ints = {{"x", IntSet(1, 3)}, {"y", acyclic(IntSet(1, 3))}};
    env.strings = {{"s", abc}, {"r", abc}, {"bad", abc}};
    env.variablePositions = {{"x", 0}, {"y", 1}, {"s", 2}, {"r", 3}, {"bad", 4}};
    // The index in this array is the variable's id, so the order must match the positions above.
    // String variables store an index into their colour set and not the text, which is why 3 is
    // valid for x but not for bad.
    const unsigned values[] = {3, 3, 1, 0, 3};
    for (unsigned i = 0; i < 5; ++i) arg.set(values[i], i);
    // With a value present, the case with id 7 can fail only on the missing position.
    arg.set(0, 7);
  }

  // The tree of a function text, its variables at their positions.
  RFDAGS parse(const std::string& text) {
    // The ids must be bound before the root is taken, since the returned tree carries them in its
    // nodes. It is returned by value because f is destroyed at the end of this function.
    auto f = kit.parse(text);
    f->setVariableIds(ids(), {});
    return dynamic_cast<SimulatorFunction&>(*f).getRoot();
  }
  // Rebuilds the map with unsigned values. Returning variablePositions itself would compile only
  // where uint32_t and unsigned are the same type.
  std::map<std::string, unsigned> ids() const {
    return std::map<std::string, unsigned>(env.variablePositions.begin(), env.variablePositions.end());
  }

  // The whole function through the call operator, init included.
  std::string evaluate(const RFDAGS& tree, const FakeEnvironment& e) {
    // The evaluator is given a pointer to f, so f is declared first and outlives it.
    const SimulatorFunction f(tree);
    ColExprEvaluator ev(&f);
    return outcome([&] {
      // Called inside the lambda so that a failure of init becomes text just like a failure of the
      // evaluation.
      ev.init(e);
      return ev(arg);
    });
  }

  FunctionKit kit;
  StringSet abc{"a,b,c"};
  FakeEnvironment env;
  VectorBasedFunctionArgument arg;
};

// The constant is kept as a double. Fractions and values beyond int, such as 0.5 or 3e9, therefore
// reach the evaluator unchanged, and the conversion to int is part of what is tested.
RFDAGS num(double v) {
  RFDAGS n(Symbol::VALUE);
  n.value = v;
  return n;
}
// A string literal keeps its text in name, the field that other nodes use for identifiers.
RFDAGS text(const std::string& s) {
  RFDAGS n(Symbol::STRING);
  n.name = s;
  return n;
}
// The id matters for IDENT, where it selects the variable, and for PRED and SUCC, where it selects
// the colour set to step through. The other nodes built here leave it unbound.
RFDAGS node(Symbol::TType type, std::vector<RFDAGS> children, unsigned id = RFDAGS::UNBOUND) {
  RFDAGS n(type);
  n.children = std::move(children);
  n.id = id;
  return n;
}
// A node over inner (moved, not copied: deep trees) and other.
RFDAGS around(Symbol::TType type, RFDAGS&& inner, RFDAGS other, bool innerFirst) {
  // The children are pushed one by one because a braced list would copy them: elements of an
  // initializer list are const. With a copy at each level, building a tree of depth n would take
  // time quadratic in n.
  RFDAGS n(type);
  n.children.push_back(innerFirst ? std::move(inner) : std::move(other));
  n.children.push_back(innerFirst ? std::move(other) : std::move(inner));
  return n;
}
// A VALUE node evaluates to an int, so a bool operand has to come from a comparison: 0 == 0 for
// true here, 0 == 1 for false below.
RFDAGS yes() { return node(Symbol::EQ, {num(0), num(0)}); }
RFDAGS no() { return node(Symbol::EQ, {num(0), num(1)}); }

using Op = Value (ColExprEvaluator::*)(const RFDAGS&, const FunctionArgument*) const;

// The per-code operation of a root code, or null.
Op opOf(Symbol::TType code) {
  using namespace Symbol;
  // Built once, on the first call. EQ is qualified because the comparison template EQ is visible
  // as well. Codes without an entry, such as VALUE, STRING and LOG, yield null, and the caller
  // then leaves out the second check.
  static const std::map<Symbol::TType, Op> ops = {
      {IDENT, &ColExprEvaluator::op_IDENT},   {ABS, &ColExprEvaluator::op_ABS},
      {ADD, &ColExprEvaluator::op_ADD},       {MUL, &ColExprEvaluator::op_MUL},
      {DIV, &ColExprEvaluator::op_DIV},       {MOD, &ColExprEvaluator::op_MOD},
      {POW, &ColExprEvaluator::op_POW},       {MINUS, &ColExprEvaluator::op_MINUS},
      {UMINUS, &ColExprEvaluator::op_UMinus}, {MIN, &ColExprEvaluator::op_MIN},
      {MAX, &ColExprEvaluator::op_MAX},       {PROD, &ColExprEvaluator::op_PROD},
      {SUM, &ColExprEvaluator::op_SUM},       {SQRT, &ColExprEvaluator::op_SQRT},
      {Symbol::EQ, &ColExprEvaluator::op_EQ}, {NEQ, &ColExprEvaluator::op_NEQ},
      {LEQ, &ColExprEvaluator::op_LEQ},       {GEQ, &ColExprEvaluator::op_GEQ},
      {LESS, &ColExprEvaluator::op_LESS},     {GREAT, &ColExprEvaluator::op_GREAT},
      {NOT, &ColExprEvaluator::op_NOT},       {AND, &ColExprEvaluator::op_AND},
      {OR, &ColExprEvaluator::op_OR},         {XOR, &ColExprEvaluator::op_XOR},
      {IF, &ColExprEvaluator::op_IF},         {IFB, &ColExprEvaluator::op_IFB},
      {IFF, &ColExprEvaluator::op_IFF},       {PRED, &ColExprEvaluator::op_PRED},
      {SUCC, &ColExprEvaluator::op_SUCC},     {SUBSTR, &ColExprEvaluator::op_SUBSTR},
      {CONCAT, &ColExprEvaluator::op_CONCAT}, {LENGTH, &ColExprEvaluator::op_LENGTH},
  };
  const auto found = ops.find(code);
  return found == ops.end() ? nullptr : found->second;
}

// Checks each tree by two routes, the call operator on a whole function and the operation
// belonging to the root's code, and expects the same text from both. A new case is thus tested
// twice if its root code is in the table of opOf.
TEST_F(ColExpr, EdgeCases) {
  using namespace Symbol;
  struct Case {
    const char* what;
    RFDAGS tree;
    // Written exactly as outcome formats it, including the newline that ends some messages.
    std::string want;
  };
  // Evaluating this node raises, which makes it a probe for order. Since log(1) / 0 has to report
  // the division, the divisor must be computed and tested before the dividend is touched; log(1) /
  // s likewise fails on the string.
  const RFDAGS logOfOne = parse("log(1)");
  // Some results traced: x is 3, the largest of the cyclic 1..3, so SUCC(x) wraps to 1, while the
  // acyclic y gives -1. SUCC(SUCC(s)) goes from b over c to a. In x / 0.5 the constant is
  // truncated to 0 before dividing, hence the division by zero. SUBSTR may start at 6, the length
  // of abcdef, and is then empty, but 7 is out of range; a count of -1 takes the rest of the
  // string. MIN(7, "a", true) is true because bools rank below ints and strings.
  const Case cases[] = {
      // Variables and the alternatives.
      {"int variable plus 1", parse("x + 1"), "int 4"},
      {"string variable", parse("s"), "string 'b'"},
      {"string variable plus 1", parse("s + 1"), "bad_get"},
      {"index past the string set", parse("bad"), "domain error"},
      {"id of no position", node(IDENT, {}, 7), "out of range: map::at:  key not found"},
      {"1 == true", node(Symbol::EQ, {num(1), yes()}), "bool false"},
      {"1 != true", node(NEQ, {num(1), yes()}), "bool true"},
      {"true < 0", node(LESS, {yes(), num(0)}), "bool true"},
      {"0 > true", node(GREAT, {num(0), yes()}), "bool true"},
      {"\"ab\" < \"b\"", node(LESS, {parse("\"ab\""), parse("\"b\"")}), "bool true"},
      {"\"b\" <= 7", node(LEQ, {parse("\"b\""), num(7)}), "bool false"},
      {"false >= false", node(GEQ, {no(), no()}), "bool true"},
      {"s == \"b\"", node(Symbol::EQ, {parse("s"), parse("\"b\"")}), "bool true"},
      // Logic: every operand is computed and must be a bool.
      {"!false", node(NOT, {no()}), "bool true"},
      {"false && 1", node(AND, {no(), num(1)}), "bad_get"},
      {"true || x/0", node(OR, {yes(), parse("x/0")}), "division by zero in " + kSource},
      {"true xor false", node(XOR, {yes(), no()}), "bool true"},
      {"false -> false", node(IF, {no(), no()}), "bool true"},
      {"false <- true", node(IFB, {no(), yes()}), "bool false"},
      {"false <-> false", node(IFF, {no(), no()}), "bool true"},
      // Minimum and maximum in the value order.
      {"MIN(3, 1, 1)", node(MIN, {num(3), num(1), num(1)}), "int 1"},
      {"MAX(2, 2)", node(MAX, {num(2), num(2)}), "int 2"},
      {"MAX(7, \"a\")", node(MAX, {num(7), text("a")}), "string 'a'"},
      {"MIN(7, \"a\", true)", node(MIN, {num(7), text("a"), yes()}), "bool true"},
      {"MAX(s, r)", parse("max(s, r)"), "string 'b'"},
      // Division: the divisor first.
      {"-7 / 2", parse("-7 / 2"), "int -3"},
      {"-7 % 2", parse("-7 % 2"), "int -1"},
      {"log(1) / 0", node(DIV, {logOfOne, num(0)}), "division by zero in " + kSource},
      {"log(1) % 0", node(MOD, {logOfOne, num(0)}), "division by zero in " + kSource},
      {"log(1) / s", node(DIV, {logOfOne, parse("s")}), "bad_get"},
      {"x / 0.5", parse("x / 0.5"), "division by zero in " + kSource},
      // Doubles truncated toward zero.
      {"POW(2, -1)", parse("2 ^ (0 - 1)"), "int 0"},
      {"POW(-3, 3)", parse("pow(-3, 3)"), "int -27"},
      {"SQRT(10)", parse("sqrt(10)"), "int 3"},
      {"ABS(-4)", parse("abs(-4)"), "int 4"},
      {"SUM and PROD", parse("sum(x, 2, 3) * prod(x, 2)"), "int 48"},
      // Neighbours in the colour set of the PRED or SUCC node.
      {"SUCC of the largest, cyclic", parse("SUCC(x)"), "int 1"},
      {"SUCC of the largest, acyclic", parse("SUCC(y)"), "int -1"},
      {"PRED of the smallest string, cyclic", parse("PRED(r)"), "string 'c'"},
      {"SUCC(SUCC(s))", parse("SUCC(SUCC(s))"), "string 'a'"},
      {"SUCC of true in x's set", node(SUCC, {yes()}, 0), "int 2"},
      {"PRED of a literal", parse("PRED(\"b\")"), "out of range: map::at:  key not found"},
      {"SUCC of a string in x's set", node(SUCC, {text("a")}, 0), "out of range: map::at:  key not found"},
      // Strings.
      {"SUBSTR(abcdef, 2, 3)", parse("SUBSTR(\"abcdef\", 2, 3)"), "string 'cde'"},
      {"SUBSTR(abcdef, 2, -1)", parse("SUBSTR(\"abcdef\", 2, -1)"), "string 'cdef'"},
      {"SUBSTR(abcdef, 6, 1)", parse("SUBSTR(\"abcdef\", 6, 1)"), "string ''"},
      {"SUBSTR(abcdef, 7, 1)", parse("SUBSTR(\"abcdef\", 7, 1)"), "out of range"},
      {"SUBSTR(abcdef, -1, 1)", parse("SUBSTR(\"abcdef\", -1, 1)"), "out of range"},
      {"CONCAT(ab, cd)", parse("CONCAT(\"ab\", \"cd\")"), "string 'abcd'"},
      {"LENGTH of the empty string", node(LENGTH, {text("")}), "int 0"},
      {"LENGTH(CONCAT(s, r))", parse("LENGTH(CONCAT(s, r))"), "int 2"},
      {"LENGTH(3)", parse("LENGTH(3)"), "bad_get"},
      // Counting operands computes none of them.
      {"#(log(1), 1/0, s + 1)", parse("#(log(1), 1/0, s + 1)"), "int 3"},
      {"LOG", logOfOne, "forbidden 35 in " + kSource},
      {"a forbidden operand", parse("x + log(1)"), "forbidden 35 in " + kSource},
      {"too few operands", node(MINUS, {num(1)}), "out of range"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(evaluate(c.tree, env), c.want) << c.what;
    // The operation of the root's code gives the same.
    if (const Op op = opOf(c.tree.type)) {
      // No function is needed here: the operation receives the node and the argument directly, and
      // init supplies the positions and colour sets.
      ColExprEvaluator ev(nullptr);
      ev.init(env);
      EXPECT_EQ(outcome([&] { return (ev.*op)(c.tree, &arg); }), c.want) << c.what;
    }
  }
  // A name of the positions that is no variable.
  FakeEnvironment withSet = env;
  // The text 1 uses no variable at all, so the exception comes from init going over the positions.
  // The change is made to a copy, which leaves the fixture's environment valid.
  withSet.variablePositions["C"] = 5;
  EXPECT_EQ(evaluate(parse("1"), withSet), kSource + ": unknown set type for variable 'C'\n");
}

// Results outside the int range raise, naming the operation; the values at
// the very ends still come out. Trees by hand: the function builder folds
// constants in doubles.
TEST_F(ColExpr, ArithmeticStaysInTheIntRange) {
  using namespace Symbol;
  struct Case {
    const char* what;
    RFDAGS tree;
    std::string want;
  };
  // Each overflow case appends the failing step with the operands it had at that moment, so the
  // text also shows how far a longer sum or product had got.
  const std::string over = kSource + ": integer overflow in ";
  // A double holds each 32-bit int exactly, so the two ends pass through the constant's value
  // without rounding.
  const RFDAGS max = num(INT_MAX);
  const RFDAGS min = num(INT_MIN);
  // SUM and PROD work from left to right and are checked at each step. INT_MAX - 1 + 1 is back at
  // INT_MAX, so the last 1 overflows; 3 * 65536 = 196608 fits, and the next factor does not. 65536
  // * 32768 is 2^31, one too large, yet its negative is just INT_MIN. For INT_MIN % -1 the
  // quotient does not fit and the C++ operator is undefined, but the remainder 0 is expected.
  // -2147483648.9 lies below the range and passes, since it is truncated first.
  const Case cases[] = {
      {"INT_MAX - 1 + 1", node(ADD, {num(INT_MAX - 1), num(1)}), "int 2147483647"},
      {"INT_MAX + 1", node(ADD, {max, num(1)}), over + "2147483647 + 1\n"},
      {"SUM(INT_MAX, -1, 1, 1)", node(SUM, {max, num(-1), num(1), num(1)}), over + "2147483647 + 1\n"},
      {"INT_MIN + 1 - 1", node(MINUS, {num(INT_MIN + 1), num(1)}), "int -2147483648"},
      {"INT_MIN - 1", node(MINUS, {min, num(1)}), over + "-2147483648 - 1\n"},
      {"0 - INT_MIN", node(MINUS, {num(0), min}), over + "0 - -2147483648\n"},
      {"65536 * 32768", node(MUL, {num(65536), num(32768)}), over + "65536 * 32768\n"},
      {"-65536 * 32768", node(MUL, {num(-65536), num(32768)}), "int -2147483648"},
      {"PROD(x, 65536, 65536)", node(PROD, {parse("x"), num(65536), num(65536)}), over + "196608 * 65536\n"},
      {"INT_MIN / -1", node(DIV, {min, num(-1)}), over + "-2147483648 / -1\n"},
      {"INT_MIN / 1", node(DIV, {min, num(1)}), "int -2147483648"},
      {"INT_MIN % -1", node(MOD, {min, num(-1)}), "int 0"},
      {"-INT_MIN", node(UMINUS, {min}), over + "-(-2147483648)\n"},
      {"-INT_MAX", node(UMINUS, {max}), "int -2147483647"},
      {"ABS(INT_MIN)", node(ABS, {min}), over + "ABS(-2147483648)\n"},
      {"ABS(-INT_MAX)", node(ABS, {num(-INT_MAX)}), "int 2147483647"},
      {"POW(2, 31)", node(POW, {num(2), num(31)}), over + "POW(2, 31)\n"},
      {"POW(-2, 31)", node(POW, {num(-2), num(31)}), "int -2147483648"},
      {"POW(-2, 32)", node(POW, {num(-2), num(32)}), over + "POW(-2, 32)\n"},
      {"POW(0, -1)", node(POW, {num(0), num(-1)}), over + "POW(0, -1)\n"},
      {"SQRT(-1)", node(SQRT, {num(-1)}), kSource + ": no int value of SQRT(-1)\n"},
      {"SQRT(INT_MAX)", node(SQRT, {max}), "int 46340"},
      {"the constant 3e9", num(3e9), kSource + ": no int value of 3000000000\n"},
      {"the constant oo", parse("oo"), kSource + ": no int value of 1.7976931348623157e+308\n"},
      {"the constant -2147483648.9", num(-2147483648.9), "int -2147483648"},
  };
  for (const Case& c : cases) EXPECT_EQ(evaluate(c.tree, env), c.want) << c.what;
}

// The six comparisons of colour values against the order: alternative
// first (bool, int, string), then value; across alternatives nothing is
// equal.
TEST(ColorValueComparison, AlternativeFirstThenValue) {
  struct Case {
    Value a;
    Value b;
    int order;  // -1: a below b, 0: equal, 1: a above b
  };
  // Strings are spelled out as std::string because a bare literal could convert to bool.
  // Characters compare as unsigned, so \x80 is above b; as signed values they would come out the
  // other way round. The rank of the type beats the value: true is below 0, and the string 0 is
  // above the int 0.
  const Case cases[] = {
      {false, true, -1},
      {true, true, 0},
      {true, 0, -1},
      {false, -5, -1},
      {-5, 3, -1},
      {3, 3, 0},
      {2147483647, std::string(""), -1},
      {std::string("ab"), std::string("b"), -1},
      {std::string("b"), std::string("b"), 0},
      {std::string("a"), std::string("a\x80"), -1},
      {std::string("\x80"), std::string("b"), 1},
      {std::string("0"), 0, 1},
      {7, true, 1},
  };
  for (const Case& c : cases) {
    // Each pair is also tried the other way round with the sign flipped, which catches a
    // comparison that is right in one direction only. An order of 0 stays 0.
    for (const bool swapped : {false, true}) {
      const Value& a = swapped ? c.b : c.a;
      const Value& b = swapped ? c.a : c.b;
      const int o = swapped ? -c.order : c.order;
      const std::string what = show(a) + " against " + show(b);
      EXPECT_EQ(EQ<Value>::op(a, b), o == 0) << what;
      EXPECT_EQ(NE<Value>::op(a, b), o != 0) << what;
      EXPECT_EQ(L<Value>::op(a, b), o < 0) << what;
      EXPECT_EQ(LE<Value>::op(a, b), o <= 0) << what;
      EXPECT_EQ(G<Value>::op(a, b), o > 0) << what;
      EXPECT_EQ(GE<Value>::op(a, b), o >= 0) << what;
    }
  }
}

// Trees far deeper than the call stack would allow, on either operand.
TEST_F(ColExpr, DeepTrees) {
  constexpr int n = 100000;
  RFDAGS minus = parse("x");
  // The tree so far becomes the left operand of a new root, giving x - 1 - 1 and so on. Starting
  // at 3, the result is 3 - 100000 = -99997.
  for (int i = 0; i < n; ++i) minus = around(Symbol::MINUS, std::move(minus), num(1), true);
  EXPECT_EQ(evaluate(minus, env), "int " + std::to_string(3 - n));
  // Divisors first, all the way down.
  RFDAGS quotient = num(1);
  // Here the nested tree is the divisor. As divisors are computed first, evaluation has to go down
  // all levels before the first division can be done.
  for (int i = 0; i < n; ++i) quotient = around(Symbol::DIV, std::move(quotient), num(1), false);
  EXPECT_EQ(evaluate(quotient, env), "int 1");
  // The failure deep down passes up; the next evaluation starts afresh.
  RFDAGS failing = node(Symbol::DIV, {num(1), num(0)});
  for (int i = 0; i < n; ++i) failing = around(Symbol::ADD, std::move(failing), parse("x"), false);
  EXPECT_EQ(evaluate(failing, env), "division by zero in " + kSource);
  // evaluate creates a new evaluator for each call, so this would fail only if something outside
  // that object survived the exception.
  EXPECT_EQ(evaluate(parse("x + 1"), env), "int 4");
}

}  // namespace
