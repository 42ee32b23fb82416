// Colour sets and colours computed from colour expressions under bindings.
#include <gtest/gtest.h>

#include <string>

#include <boost/variant/get.hpp>

#include "common/colexpr/Parser.h"
#include "common/colexpr/SetEvaluation.h"
#include "common/colexpr/ValueEvaluation.h"
#include "common/exc/Exc.h"
#include "tests/common/colexpr/Trees.h"

namespace {

using namespace vesk::colexpr;
using namespace vesk::colexpr::trees;
using S = Symbol;
using vesk::ds::IntSet;
using vesk::ds::StringSet;

// A = {1..5} and B = {3..8} cyclic, N = {1..5} acyclic; T = {a,b,c} cyclic,
// TA = {a,b,c} acyclic, W = {ab,cd}; x of A, y of N, t of T, u of TA, s of
// W, z of A never bound; K = 3 and M = -3 named constants, red = 2 an
// enumeration element.
environment sample(int x = 5, int y = 5, const char* t = "c", const char* u = "c") {
  // The default values sit at the upper end of their sets, where a step forward either wraps
  // around or leaves the set. Tests pass other values to start from the lower end or the middle.
  environment env;
  env.registerIntColorset("A", IntSet(1, 5));
  env.registerIntColorset("B", IntSet(3, 8));
  IntSet acyclic(1, 5);
  // N has the same members as A and differs in this flag alone, so that stepping can be compared
  // between the two.
  acyclic.setCyclic(false);
  env.registerIntColorset("N", acyclic);
  env.registerStringColorset("T", StringSet(std::string("{a,b,c}")));
  StringSet names(std::string("{a,b,c}"));
  names.setCyclic(false);
  env.registerStringColorset("TA", names);
  env.registerStringColorset("W", StringSet(std::string("{ab,cd}")));
  env.registerVariable("x", "A");
  env.registerVariable("y", "N");
  env.registerVariable("z", "A");
  env.registerVariable("t", "T");
  env.registerVariable("u", "TA");
  env.registerVariable("s", "W");
  // Binding comes after the registrations because a value is checked against the variable's colour
  // set: x and y must lie in 1..5, and t and u among a, b and c.
  env.setIntVarValue("x", x);
  env.setIntVarValue("y", y);
  env.setStringVarValue("t", std::string(t));
  env.setStringVarValue("u", std::string(u));
  env.setStringVarValue("s", std::string("ab"));
  constant(env, "K", 3);
  constant(env, "M", -3);
  enumElement(env, "red", 2);
  return env;
}

// Builds a new operator for the call and lets the tree walk drive it; the result for the root node
// is what the walk returns. The operator type decides whether the same tree is read as a set or as
// a single value.
template <class Op>
typename Op::result_type eval(const colexpr_node& root, const environment& env) {
  Op op(env);
  vesk::misc::visitor_complete_tree<Op> walk(op);
  return walk.visit_(root);
}

// The exception's kind name and message, and where it was raised.
struct Raised {
  // The default kind "none" stands for an evaluation that raised nothing, so such a case fails the
  // comparison of kinds.
  std::string kind = "none";
  std::string message;
  std::string file;
  int line = 0;
};

// The result of the evaluation is dropped, as just the exception matters. Types other than the two
// caught here pass through and fail the test.
template <class Op>
Raised raised(const colexpr_node& root, const environment& env) {
  Raised r;
  try {
    eval<Op>(root, env);
  } catch (const vesk::exc::Exc& e) {
    r = Raised{e.getExcName(), e.getMsg(), e.file(), e.line()};
  } catch (const boost::bad_get&) {
    // boost::bad_get carries no site or message of the project's own, so the kind is the one field
    // filled in.
    r.kind = "bad_get";
  }
  return r;
}

// A failure case: the expected kind name and message, and the site where
// it is a fixed one (line 0: not checked).
struct FailureCase {
  const char* what;
  colexpr_node tree;
  const char* kind;
  const char* message;
  const char* file = "";
  int line = 0;
};

template <class Op>
void expectFailures(const environment& env, std::initializer_list<FailureCase> cases) {
  for (const FailureCase& c : cases) {
    // The label identifies the tree in a failure report, since the tree itself is not printed.
    SCOPED_TRACE(c.what);
    const Raised r = raised<Op>(c.tree, env);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.message, c.message);
    if (c.line != 0) {
      EXPECT_EQ(r.file, c.file);
      EXPECT_EQ(r.line, c.line);
    }
  }
}

colexpr_node minus(colexpr_node a, colexpr_node b) { return bin(S::MINUS, std::move(a), std::move(b)); }
// Builds 0 - v as a tree, so negative operands arise from evaluation and not from a negative
// literal. The smallest int is then neg(2147483647) minus 1, because 2147483648 does not fit an
// int.
colexpr_node neg(int v) { return minus(integer(0), integer(v)); }

TEST(Evaluation, IntegerSets) {
  // With x at 4, {K..x} covers 3 and 4, and {red,x,9} gives {2,4,9}.
  const environment env = sample(4);
  // The set operators come in pairs with the same result: MINUS and DIFFERENCE, TIMES and
  // INTERSECTION, PLUS and UNION. A range runs from the smallest to the largest member of its two
  // sides in either order, so 5..1 is {1..5}, and (B-A)..1, with B-A being {6..8}, is {1..8}. In
  // the printed form a run of two stays {3,4}, while longer runs are shortened.
  const struct {
    const char* what;
    colexpr_node tree;
    const char* set;
  } cases[] = {
      {"{1,3..5,2}", set({integer(1), range(integer(3), integer(5)), integer(2)}), "{1..5}"},
      {"{false,true}", set({leaf(S::FALSE), leaf(S::TRUE)}), "{0,1}"},
      {"A-{3}", minus(ident("A"), set({integer(3)})), "{1,2,4,5}"},
      {"DIFFERENCE(A,{3})", bin(S::DIFFERENCE, ident("A"), set({integer(3)})), "{1,2,4,5}"},
      {"A*B", bin(S::TIMES, ident("A"), ident("B")), "{3..5}"},
      {"INTERSECTION(A,B)", bin(S::INTERSECTION, ident("A"), ident("B")), "{3..5}"},
      {"A+B", bin(S::PLUS, ident("A"), ident("B")), "{1..8}"},
      {"UNION({1},{9})", bin(S::UNION, set({integer(1)}), set({integer(9)})), "{1,9}"},
      {"7..7", range(integer(7), integer(7)), "{7}"},
      {"5..1", range(integer(5), integer(1)), "{1..5}"},
      {"{K..x}", set({range(ident("K"), ident("x"))}), "{3,4}"},
      {"{red,x,9}", set({ident("red"), ident("x"), integer(9)}), "{2,4,9}"},
      {"{(B-A)..1}", set({range(bin(S::MINUS, ident("B"), ident("A")), integer(1))}), "{1..8}"},
      {"{}", set({}), "{}"},
      {"A`", op(S::VALUE_EXPRESSION, {ident("A")}), "{1..5}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(eval<col_expr_intset_generator>(c.tree, env).toString(), c.set);
  }

  // The index operator gives the name kept for a member, so the set built from the keywords still
  // knows 0 as false and 1 as true, although toString shows numbers.
  const IntSet booleans = eval<col_expr_intset_generator>(set({leaf(S::FALSE), leaf(S::TRUE)}), env).set;
  EXPECT_EQ(booleans[0], "false");
  EXPECT_EQ(booleans[1], "true");
  // A range keeps no names.
  const IntSet span = eval<col_expr_intset_generator>(range(leaf(S::FALSE), leaf(S::TRUE)), env).set;
  EXPECT_EQ(span.toString(), "{0,1}");
  EXPECT_EQ(span[0], "");
  // The colour set's flag passes on.
  EXPECT_FALSE(eval<col_expr_intset_generator>(minus(ident("N"), set({integer(3)})), env).set.isCyclic());
  // A was registered without touching the flag, so an integer set is cyclic unless told otherwise.
  EXPECT_TRUE(eval<col_expr_intset_generator>(ident("A"), env).set.isCyclic());
}

TEST(Evaluation, IntegerSetFailures) {
  const environment env = sample();
  colexpr_node wrong = integer(1);
  // Replaces the number in an INTEGER node by a string, a mismatch between kind and value. The
  // evaluator asks the variant for an int, and boost raises bad_get.
  wrong.value = std::string("1");
  // The allowed members end at 2147483646, one below the largest int, so 2147483647 is refused as
  // well as -1 and the constant M with its -3. The message gives both the value and the operand it
  // came from. Tuples, products, sums and PRED have no meaning for an integer set. An unknown name
  // such as q is taken for a colour set and reported as undefined.
  expectFailures<col_expr_intset_generator>(
      env,
      {
          {"{M..3}", set({range(ident("M"), integer(3))}), "Exception",
           "value -3 of M can not be a member of an integer colour set (0..2147483646)\n"},
          {"{-1}", set({integer(-1)}), "Exception",
           "value -1 of -1 can not be a member of an integer colour set (0..2147483646)\n"},
          {"{2147483647}", set({integer(2147483647)}), "Exception",
           "value 2147483647 of 2147483647 can not be a member of an integer colour set (0..2147483646)\n"},
          {"(1,2)", op(S::TUPLE, {integer(1), integer(2)}), "Exception", "illegal operator in intset_result::put",
           "eval", 618},
          {"PROD(A,B)", op(S::PROD, {ident("A"), ident("B")}), "Exception", "illegal operator in intset_result::put",
           "eval", 618},
          {"SUM(1,2)", op(S::SUM, {integer(1), integer(2)}), "Exception", "illegal operator in intset_result::put"},
          {"-x", op(S::PRED, {ident("x")}), "Exception", "illegal operator in intset_result::put"},
          {"{z}", set({ident("z")}), "Exception", "accessing unspecified value for variable: z\n"},
          {"{t}", set({ident("t")}), "Exception", "accessing unspecified value for variable: t\n"},
          {"T", ident("T"), "Exception", "accessing undefined colorset: T\n"},
          {"{q}", set({ident("q")}), "Exception", "accessing undefined colorset: q\n"},
          {"INTEGER holding a string", wrong, "bad_get", ""},
      });
}

TEST(Evaluation, NameSets) {
  // With t bound to b, the intersection of T with {t} is {b}.
  const environment env = sample(5, 5, "b");
  // A literal holding a bracketed range is expanded, so "p[1-3]" yields p1, p2 and p3, and a
  // braced list may mix ranges with plain names. Without brackets the text is taken as it stands:
  // "a-b" is one name, dash included. Set members come out sorted, as in {a,ab,b,c,cd} for the
  // union of T and W.
  const struct {
    const char* what;
    colexpr_node tree;
    const char* set;
  } cases[] = {
      {"{\"a\",\"b\"}+{\"c\"}", bin(S::PLUS, set({str("a"), str("b")}), set({str("c")})), "{a,b,c}"},
      {"{\"p[1-3]\"}", set({str("p[1-3]")}), "{p1,p2,p3}"},
      {"{\"{q[1-2],r}\"}", set({str("{q[1-2],r}")}), "{q1,q2,r}"},
      {"{\"a-b\"}", set({str("a-b")}), "{a-b}"},
      {"{\"1\",\"a b\"}", set({str("1"), str("a b")}), "{1,a b}"},
      {"T-{\"b\"}", minus(ident("T"), set({str("b")})), "{a,c}"},
      {"T*{\"b\",\"z\"}", bin(S::TIMES, ident("T"), set({str("b"), str("z")})), "{b}"},
      {"UNION(T,W)", bin(S::UNION, ident("T"), ident("W")), "{a,ab,b,c,cd}"},
      {"DIFFERENCE(W,{s})", bin(S::DIFFERENCE, ident("W"), set({ident("s")})), "{cd}"},
      {"INTERSECTION(T,{t})", bin(S::INTERSECTION, ident("T"), set({ident("t")})), "{b}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(eval<col_expr_stringset_generator>(c.tree, env).toString(), c.set);
  }

  // A literal is its one name, commas and all, and the string value of the
  // same literal is a member of it.
  const StringSet one = eval<col_expr_stringset_generator>(set({str("x,y")}), env).set;
  EXPECT_EQ(one.size(), 1u);
  EXPECT_TRUE(one.member("x,y"));
  // Evaluates one literal in two ways, as a set and as a string, and checks that the two agree on
  // how the name is spelled.
  EXPECT_TRUE(eval<col_expr_stringset_generator>(str("a-b"), env)
                  .set.member(eval<col_expr_string_generator>(str("a-b"), env).value));
  // The acyclic flag of TA must survive evaluation here too, as it does for the integer set N.
  EXPECT_FALSE(eval<col_expr_stringset_generator>(ident("TA"), env).set.isCyclic());

  // A bracket that is not closed, or a dash in the part before the bracket, makes the literal
  // illegal, and the message quotes the whole text. K is a constant with an integer value and
  // cannot name a member. The integer set A and the integer variable x are refused through the
  // string look-ups, which do not find them.
  expectFailures<col_expr_stringset_generator>(
      env, {
               {"{\"a-b[1]\"}", set({str("a-b[1]")}), "Exception",
                "illegal string literal \"a-b[1]\" in col_expr_stringset_generator::pre_order\n"},
               {"{\"p[1-3\"}", set({str("p[1-3")}), "Exception",
                "illegal string literal \"p[1-3\" in col_expr_stringset_generator::pre_order\n"},
               {"{\"[ab](99999999999)\"}", set({str("[ab](99999999999)")}), "Exception",
                "illegal string literal \"[ab](99999999999)\" in col_expr_stringset_generator::pre_order\n"},
               {"{\"\"}", set({str("")}), "Exception",
                "illegal string literal \"\" in col_expr_stringset_generator::pre_order\n"},
               {"{K}", set({ident("K")}), "Exception",
                "string function not supported in col_expr_stringset_generator::pre_order", "eval", 934},
               {"(\"a\",\"b\")", op(S::TUPLE, {str("a"), str("b")}), "Exception",
                "illegal operator in stringset_result::put", "eval", 899},
               {"-t", op(S::PRED, {ident("t")}), "Exception", "illegal operator in stringset_result::put"},
               {"A", ident("A"), "Exception", "accessing undefined colorset: A\n"},
               {"{x}", set({ident("x")}), "Exception", "accessing unspecified value for variable: x\n"},
           });
}

TEST(Evaluation, IntegerValues) {
  const colexpr_node x = ident("x");
  const colexpr_node y = ident("y");
  // Division rounds toward zero, so -7/2 is -3 and the remainder -1; 2^(0-1) is one half and gives
  // 0. SUCC and PRED step within the colour set of their operand: in cyclic A, 5 is followed by 1,
  // while in acyclic N a step past the end gives -1, and further steps stay at -1. The smallest
  // int modulo -1 must give 0, although the plain C++ operation is undefined there.
  const struct {
    const char* what;
    int x;
    int y;
    colexpr_node tree;
    int value;
  } cases[] = {
      {"7/2", 5, 5, bin(S::DIVIDE, integer(7), integer(2)), 3},
      {"2^10", 5, 5, bin(S::POWER, integer(2), integer(10)), 1024},
      {"(0-7)/2", 5, 5, bin(S::DIVIDE, neg(7), integer(2)), -3},
      {"(0-7)%2", 5, 5, bin(S::MODULO, neg(7), integer(2)), -1},
      {"7%(0-2)", 5, 5, bin(S::MODULO, integer(7), neg(2)), 1},
      {"2^(0-1)", 5, 5, bin(S::POWER, integer(2), neg(1)), 0},
      {"(0-2)^3", 5, 5, bin(S::POWER, neg(2), integer(3)), -8},
      {"((0-2147483647)-1)%(0-1)", 5, 5, bin(S::MODULO, minus(neg(2147483647), integer(1)), neg(1)), 0},
      {"K*x-red", 4, 5, minus(bin(S::TIMES, ident("K"), x), ident("red")), 10},
      {"M", 5, 5, ident("M"), -3},
      {"true+true", 5, 5, bin(S::PLUS, leaf(S::TRUE), leaf(S::TRUE)), 2},
      {"+x at the end of cyclic A", 5, 5, op(S::SUCC, {x}), 1},
      {"-x at the end of cyclic A", 5, 5, op(S::PRED, {x}), 4},
      {"-x at the start of cyclic A", 1, 5, op(S::PRED, {x}), 5},
      {"+x at the start of cyclic A", 1, 5, op(S::SUCC, {x}), 2},
      {"+y at the end of acyclic N", 5, 5, op(S::SUCC, {y}), -1},
      {"-y at the end of acyclic N", 5, 5, op(S::PRED, {y}), 4},
      {"-y at the start of acyclic N", 5, 1, op(S::PRED, {y}), -1},
      {"+y at the start of acyclic N", 5, 1, op(S::SUCC, {y}), 2},
      {"-(-x) steps twice", 5, 5, op(S::PRED, {op(S::PRED, {x})}), 3},
      {"-(-x) wraps", 1, 5, op(S::PRED, {op(S::PRED, {x})}), 4},
      {"-(-y) leaves acyclic N", 5, 2, op(S::PRED, {op(S::PRED, {y})}), -1},
      {"-(-y) stays outside", 5, 1, op(S::PRED, {op(S::PRED, {y})}), -1},
      {"+(y+1) steps in N", 5, 2, op(S::SUCC, {bin(S::PLUS, y, integer(1))}), 4},
      {"3`", 5, 5, op(S::VALUE_EXPRESSION, {integer(3)}), 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Builds the environment from the row's own x and y. For "-(-x) wraps" x is 1, so the steps go
    // from 1 to 5 and then to 4.
    const environment env = sample(c.x, c.y);
    const int_result r = eval<col_expr_int_generator>(c.tree, env);
    EXPECT_EQ(r.value, c.value);
    EXPECT_EQ(r.toString(), std::to_string(c.value));
  }
  // A variable carries its colour set, a constant none.
  const environment env = sample();
  EXPECT_EQ(eval<col_expr_int_generator>(x, env).set.toString(), "{1..5}");
  // K comes without a colour set to step in, which is why SUCC of K is an error in the failure
  // test.
  EXPECT_EQ(eval<col_expr_int_generator>(ident("K"), env).set.toString(), "{}");
}

TEST(Evaluation, IntegerValueFailures) {
  const environment env = sample();
  // Evaluates to -2147483648, the one value whose quotient by -1 does not fit an int.
  const colexpr_node smallest = minus(neg(2147483647), integer(1));
  // Overflow is detected before the result is used, and the message shows the evaluated operands.
  // A result takes its colour set from the left operand: -(1+x) fails at 6 because 1 has no set,
  // while +(y+1) in the value test steps from 3 to 4 inside N. A zero divisor raises a kind of its
  // own, from separate sites for division and modulo. Reals, strings and the colour keywords are
  // refused as operands.
  expectFailures<col_expr_int_generator>(
      env,
      {
          {"1/0", bin(S::DIVIDE, integer(1), integer(0)), "Division by zero", "", "eval", 761},
          {"1%0", bin(S::MODULO, integer(1), integer(0)), "Division by zero", "", "eval", 770},
          {"2147483647+1", bin(S::PLUS, integer(2147483647), integer(1)), "Exception",
           "integer overflow in 2147483647 + 1 in int_result::put\n"},
          {"smallest-1", minus(smallest, integer(1)), "Exception",
           "integer overflow in -2147483648 - 1 in int_result::put\n"},
          {"65536*65536", bin(S::TIMES, integer(65536), integer(65536)), "Exception",
           "integer overflow in 65536 * 65536 in int_result::put\n"},
          {"smallest/(0-1)", bin(S::DIVIDE, smallest, neg(1)), "Exception",
           "integer overflow in -2147483648 / -1 in int_result::put\n"},
          {"2^31", bin(S::POWER, integer(2), integer(31)), "Exception",
           "integer overflow in 2 ^ 31 in int_result::put\n"},
          {"0^(0-1)", bin(S::POWER, integer(0), neg(1)), "Exception",
           "integer overflow in 0 ^ -1 in int_result::put\n"},
          {"-3", op(S::PRED, {integer(3)}), "Exception", "PRED of 3 without a colour set in int_result::put\n"},
          {"+K", op(S::SUCC, {ident("K")}), "Exception", "SUCC of 3 without a colour set in int_result::put\n"},
          {"-(1+x)", op(S::PRED, {bin(S::PLUS, integer(1), ident("x"))}), "Exception",
           "PRED of 6 without a colour set in int_result::put\n"},
          {"1.5", real(1.5), "Exception", "no integer value in col_expr_int_generator::pre_order <1.5>\n"},
          {"x+\"a\"", bin(S::PLUS, ident("x"), str("a")), "Exception",
           "no integer value in col_expr_int_generator::pre_order <\"a\">\n"},
          {"dot", leaf(S::DOT_COLOR), "Exception", "no integer value in col_expr_int_generator::pre_order <dot>\n"},
          {"DOT", leaf(S::DOT_COLORSET), "Exception", "no integer value in col_expr_int_generator::pre_order <DOT>\n"},
          {"all", leaf(S::ALL), "Exception", "no integer value in col_expr_int_generator::pre_order <all>\n"},
          {"f()", call("f", {}), "Exception", "no integer value in col_expr_int_generator::pre_order <f()>\n"},
          {"-()", op(S::PRED, {}), "Exception", "no integer value in col_expr_int_generator::pre_order <(-)>\n"},
          {"(1,2)", op(S::TUPLE, {integer(1), integer(2)}), "Exception", "illegal operator in int_result::put", "eval",
           781},
          {"SUM(1,2)", op(S::SUM, {integer(1), integer(2)}), "Exception", "illegal operator in int_result::put"},
          {"1==2", bin(S::EQUAL, integer(1), integer(2)), "Exception", "illegal operator in int_result::put"},
          {"z", ident("z"), "Exception", "accessing unspecified value for variable: z\n"},
          {"t", ident("t"), "Exception", "accessing unspecified value for variable: t\n"},
      });
}

TEST(Evaluation, StringValues) {
  const colexpr_node t = ident("t");
  const colexpr_node u = ident("u");
  // CONCAT joins any number of parts from two up in these rows, mixing literals and variables. In
  // cyclic T a step past c gives a, and a step back from a gives c, so two steps back from a end
  // at b.
  const struct {
    const char* what;
    const char* t;
    const char* u;
    colexpr_node tree;
    const char* value;
  } cases[] = {
      {"CONCAT(s,\"x\")", "c", "c", op(S::CONCAT, {ident("s"), str("x")}), "abx"},
      {"CONCAT(\"a\",t,\"c\")", "b", "c", op(S::CONCAT, {str("a"), t, str("c")}), "abc"},
      {"\"lit\"", "c", "c", str("lit"), "lit"},
      {"+t at the end of cyclic T", "c", "c", op(S::SUCC, {t}), "a"},
      {"-t at the start of cyclic T", "a", "c", op(S::PRED, {t}), "c"},
      {"-(-t) steps twice", "a", "c", op(S::PRED, {op(S::PRED, {t})}), "b"},
      {"+u at the end of acyclic TA", "c", "c", op(S::SUCC, {u}), ""},
      {"-u at the start of acyclic TA", "c", "a", op(S::PRED, {u}), ""},
      {"-u", "c", "b", op(S::PRED, {u}), "a"},
      {"+(-(-u)) stays outside", "c", "b", op(S::SUCC, {op(S::PRED, {op(S::PRED, {u})})}), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The integer variables keep 5, as they play no part here; t and u come from the row.
    const environment env = sample(5, 5, c.t, c.u);
    const string_result r = eval<col_expr_string_generator>(c.tree, env);
    EXPECT_EQ(r.value, c.value);
    // toString puts the value in quotes, the way a literal is written, while the value field holds
    // the bare characters.
    EXPECT_EQ(r.toString(), "\"" + std::string(c.value) + "\"");
  }

  const environment env = sample();
  // PRED of a literal fails for the same reason as PRED of a plain number: there is no colour set
  // to step in. SUBSTR and tuples are not evaluated to strings. The last row is a STRING node
  // without a string inside, which ends in bad_get.
  expectFailures<col_expr_string_generator>(
      env, {
               {"-\"a\"", op(S::PRED, {str("a")}), "Exception",
                "PRED of \"a\" without a colour set in string_result::put\n"},
               {"K", ident("K"), "Exception", "string function not supported in col_expr_string_generator::pre_order",
                "eval", 1061},
               {"SUBSTR(\"abc\",0,1)", op(S::SUBSTR, {str("abc"), integer(0), integer(1)}), "Exception",
                "illegal operator in string_result::put <SUBSTR>\n", "eval", 1017},
               {"(t,t)", op(S::TUPLE, {t, t}), "Exception", "illegal operator in string_result::put <Symbol::TUPLE>\n"},
               {"x", ident("x"), "Exception", "accessing unspecified value for variable: x\n"},
               {"STRING holding an int", leaf(S::STRING), "bad_get", ""},
           });
}

// The same evaluations over texts of the language.
TEST(Evaluation, Texts) {
  // A new parser is made for each text, so nothing carries over from one to the next.
  const auto tree = [](const char* text) { return col_expr_parser()(text); };
  // Here y is at the lower end of acyclic N and the other variables are at the upper end of their
  // sets. That makes -y give -1 and +y give 2, while +x wraps to 1.
  const environment env = sample(5, 1, "c", "c");
  // With K at 3 and x at 5, {K..x, red} joins 3..5 with 2 and prints as one run, {2..5}.
  const std::pair<const char*, const char*> intSets[] = {
      {"{1, 3..5, 2}", "{1..5}"}, {"{false, true}", "{0,1}"}, {"A - {3}", "{1,2,4,5}"},
      {"A * B", "{3..5}"},        {"{5..1}", "{1..5}"},       {"{K..x, red}", "{2..5}"},
  };
  for (const auto& [text, expected] : intSets) {
    SCOPED_TRACE(text);
    EXPECT_EQ(eval<col_expr_intset_generator>(tree(text), env).toString(), expected);
  }
  // The dash inside the quotes belongs to the name; it must not be read as a difference of x and
  // y.
  const std::pair<const char*, const char*> nameSets[] = {
      {"{\"a\", \"b\"} + {\"c\"}", "{a,b,c}"},
      {"{\"p[1-3]\"}", "{p1,p2,p3}"},
      {"{\"x-y\", t}", "{c,x-y}"},
  };
  for (const auto& [text, expected] : nameSets) {
    SCOPED_TRACE(text);
    EXPECT_EQ(eval<col_expr_stringset_generator>(tree(text), env).toString(), expected);
  }
  // These rows depend on how the parser groups operators: x - K - 1 is read from the left, (5-3)-1
  // = 1, where grouping from the right would give 3. Two minus signs in front of x are two PRED
  // steps, from 5 to 4 to 3, and not a cancelled negation.
  const std::pair<const char*, int> values[] = {
      {"7 / 2", 3}, {"(0 - 7) / 2", -3}, {"(0 - 7) % 2", -1}, {"2 ^ (0 - 1)", 0}, {"2 ^ 10", 1024}, {"+x", 1},
      {"-x", 4},    {"- -x", 3},         {"-y", -1},          {"+y", 2},          {"K * x", 15},    {"x - K - 1", 1},
  };
  for (const auto& [text, expected] : values) {
    SCOPED_TRACE(text);
    EXPECT_EQ(eval<col_expr_int_generator>(tree(text), env).value, expected);
  }
  // In "- -t" the value goes from c to b to a, so a sign in front of a string variable means a
  // step in its set as well.
  const std::pair<const char*, const char*> strings[] = {
      {"CONCAT(s, \"x\")", "abx"}, {"+t", "a"}, {"- -t", "a"}, {"+u", ""}, {"\"x-y\"", "x-y"},
  };
  for (const auto& [text, expected] : strings) {
    SCOPED_TRACE(text);
    EXPECT_EQ(eval<col_expr_string_generator>(tree(text), env).value, expected);
  }
  for (const char* text : {"1 / 0", "1 % 0"}) {
    SCOPED_TRACE(text);
    // Checks the C++ type of the exception, where the failure test above compares its kind name
    // and the site it was raised from.
    EXPECT_THROW(eval<col_expr_int_generator>(tree(text), env), vesk::exc::ZeroDivisionExc);
  }
}

}  // namespace
