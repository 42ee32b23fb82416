// The descriptors the type inference gives to colour expressions.
#include <gtest/gtest.h>

#include <string>

#include "common/colexpr/Parser.h"
#include "common/colexpr/TypeInference.h"
#include "common/exc/Exc.h"
#include "common/exc/LogIt.h"
#include "tests/common/colexpr/Trees.h"

namespace {

using namespace vesk::colexpr;
using namespace vesk::colexpr::trees;
using D = element_descriptor;
using S = Symbol;

// C = {1..3} and B = {2..5} integer sets, T = {a,b} a string set, CS = C
// restricted by (x>1), P = PROD(C, T); x, y of C, s of T, c of CS, p of P;
// K a named constant, red an enumeration element.
environment sample() {
  environment env;
  env.registerIntColorset("C", vesk::ds::IntSet(1, 3));
  env.registerIntColorset("B", vesk::ds::IntSet(2, 5));
  env.registerStringColorset("T", vesk::ds::StringSet(std::string("{a,b}")));
  // The base type is n, so CS and its variable c print as n and not by the name CS, unlike C,
  // which prints as s<C>.
  D constrained(D::CONSTRAINED_SET, "n");
  constrained.constraint = "(x>1)";
  env.registerColorset("CS", constrained, "C[x>1]");
  D product(D::SET, "C");
  // Adds the second factor to the descriptor that starts with C. The variable p therefore gets
  // e<C,T>, with the factors kept by name.
  product.types.add("T");
  env.registerColorset("P", product, "PROD(C,T)");
  for (const char* v : {"x", "y"}) env.registerVariable(v, "C");
  env.registerVariable("s", "T");
  env.registerVariable("c", "CS");
  env.registerVariable("p", "P");
  constant(env, "K", 3);
  enumElement(env, "red", 0);
  return env;
}

// Runs one complete walk with a fresh generator and returns the root's descriptor by value, since
// the generator and the walk end with this call. Errors raised for kinds without a rule pass
// through to the caller.
D typeOf(const colexpr_node& root, const environment& env) {
  col_expr_descriptor_generator op(env);
  vesk::misc::visitor_complete_tree<col_expr_descriptor_generator> walk(op);
  return walk.visit_(root).descriptor;
}

colexpr_node gt(colexpr_node a, colexpr_node b) { return bin(S::GREATER, std::move(a), std::move(b)); }

// Operand order matters for unknown names: u+x is e<n> and a==3 is a guard, but x+u and 3==a are
// invalid, because an unspecified first operand leaves the type open for the second. Membership
// only asks for a set on the right, so the integer x \in T is still a guard although T holds
// strings. Both ++ and -- give a list printed with ++.
TEST(TypeInference, Descriptors) {
  const environment env = sample();
  const colexpr_node x = ident("x");
  const colexpr_node xGt1 = gt(x, integer(1));
  const struct {
    // Only a label for the trace; the tree beside it is built by hand and is what gets typed.
    const char* what;
    colexpr_node tree;
    const char* descriptor;
  } cases[] = {
      {"{1,2,5..7}", set({integer(1), integer(2), range(integer(5), integer(7))}), "s<n>"},
      {"{1,\"a\"}", set({integer(1), str("a")}), "invalid"},
      {"{\"a\",s}", set({str("a"), ident("s")}), "s<s>"},
      {"{dot}", set({leaf(S::DOT_COLOR)}), "s<d>"},
      {"DOT", leaf(S::DOT_COLORSET), "s<d>"},
      {"{}", set({}), "s<>"},
      {"{(x,1),(2,y)}", set({op(S::TUPLE, {x, integer(1)}), op(S::TUPLE, {integer(2), ident("y")})}), "s<n,n>"},
      {"{(x,1),(2,s)}", set({op(S::TUPLE, {x, integer(1)}), op(S::TUPLE, {integer(2), ident("s")})}), "invalid"},
      {"{1,x>1}", set({integer(1), xGt1}), "invalid"},
      {"C", ident("C"), "s<C>"},
      {"CS", ident("CS"), "s<n>"},
      {"x", x, "e<n>"},
      {"s", ident("s"), "e<s>"},
      {"p", ident("p"), "e<C,T>"},
      {"K", ident("K"), "e<n>"},
      {"red", ident("red"), "e<n>"},
      {"unknown", ident("u"), "unspecified"},
      {"1.5", real(1.5), "unspecified"},
      {"true", leaf(S::TRUE), "e<n>"},
      {"x+1", bin(S::PLUS, x, integer(1)), "e<n>"},
      {"x+\"a\"", bin(S::PLUS, x, str("a")), "invalid"},
      {"x+u", bin(S::PLUS, x, ident("u")), "invalid"},
      {"u+x", bin(S::PLUS, ident("u"), x), "e<n>"},
      {"(x*2)%K", bin(S::MODULO, bin(S::TIMES, x, integer(2)), ident("K")), "e<n>"},
      {"C-{3}", bin(S::MINUS, ident("C"), set({integer(3)})), "invalid"},
      {"C*B", bin(S::TIMES, ident("C"), ident("B")), "invalid"},
      {"CONCAT(s,\"x\")", op(S::CONCAT, {ident("s"), str("x")}), "e<s>"},
      {"-x", op(S::PRED, {x}), "e<n>"},
      {"-(-x)", op(S::PRED, {op(S::PRED, {x})}), "e<n>"},
      {"-1.5", op(S::PRED, {real(1.5)}), "unspecified"},
      {"x==y", bin(S::EQUAL, x, ident("y")), "guard"},
      {"x==s", bin(S::EQUAL, x, ident("s")), "invalid"},
      {"a==3, a unknown", bin(S::EQUAL, ident("a"), integer(3)), "guard"},
      {"3==a, a unknown", bin(S::EQUAL, integer(3), ident("a")), "invalid"},
      {"x<(1,2)", bin(S::LESS, x, op(S::TUPLE, {integer(1), integer(2)})), "invalid"},
      {"x \\in C", bin(S::ELEM, x, ident("C")), "guard"},
      {"x \\in T", bin(S::ELEM, x, ident("T")), "guard"},
      {"x \\in 3", bin(S::ELEM, x, integer(3)), "invalid"},
      {"!x", op(S::NOT, {x}), "guard"},
      {"x>1 && s==\"a\"", bin(S::AND, xGt1, bin(S::EQUAL, ident("s"), str("a"))), "guard"},
      {"x>1 || x", bin(S::OR, xGt1, x), "invalid"},
      {"(x,y)", op(S::TUPLE, {x, ident("y")}), "e<n,n>"},
      {"(x,(y,s))", op(S::TUPLE, {x, op(S::TUPLE, {ident("y"), ident("s")})}), "e<n,<n,s>>"},
      {"(x,p)", op(S::TUPLE, {x, ident("p")}), "e<n,<C,T>>"},
      {"(x,u)", op(S::TUPLE, {x, ident("u")}), "invalid"},
      {"(x,C)", op(S::TUPLE, {x, ident("C")}), "invalid"},
      {"(x,())", op(S::TUPLE, {x, op(S::TUPLE, {})}), "invalid"},
      {"PROD(C,B)", op(S::PROD, {ident("C"), ident("B")}), "s<C,B>"},
      {"PROD(C,P)", op(S::PROD, {ident("C"), ident("P")}), "s<C,<C,T>>"},
      {"PROD(C,x)", op(S::PROD, {ident("C"), x}), "invalid"},
      {"PROD(C,{})", op(S::PROD, {ident("C"), set({})}), "invalid"},
      {"x++s", bin(S::PLUSPLUS, x, ident("s")), "e<n>++e<s>"},
      {"x--(1,2)", bin(S::MINUSMINUS, x, op(S::TUPLE, {integer(1), integer(2)})), "e<n>++e<n,n>"},
      {"[x>1]2`s",
       op(S::EXPRESSION, {op(S::GUARD_EXPRESSION, {xGt1}), op(S::VALUE_EXPRESSION, {integer(2)}), ident("s")}), "e<s>"},
      {"[x]s", op(S::EXPRESSION, {op(S::GUARD_EXPRESSION, {x}), ident("s")}), "e<s>"},
      {"[x]", op(S::GUARD_EXPRESSION, {x}), "invalid"},
      {"[x>1]", op(S::GUARD_EXPRESSION, {xGt1}), "guard"},
      {"(x,y)`", op(S::VALUE_EXPRESSION, {op(S::TUPLE, {x, ident("y")})}), "invalid"},
      {"K`", op(S::VALUE_EXPRESSION, {ident("K")}), "e<n>"},
      {"() term", op(S::EXPRESSION, {}), "unspecified"},
      {"x++[x>1]2`s", bin(S::PLUSPLUS, x, op(S::EXPRESSION, {op(S::GUARD_EXPRESSION, {xGt1}), ident("s")})),
       "e<n>++e<s>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(typeOf(c.tree, env).toString(), c.descriptor);
  }
}

// Takes the whole path from text through the parser to the descriptor, where the test above starts
// from hand-built trees. A change in the tree shape the parser gives for sets, guards or terms
// shows up here.
TEST(TypeInference, DescriptorsOfTexts) {
  const environment env = sample();
  const struct {
    const char* text;
    const char* descriptor;
    // Checked apart from the printed form, because a constrained set prints like a plain one: both
    // {1, 2, 5..7} and C[x > 1] give s<n>.
    D::TType kind;
    // The predicates in printed form, joined by & when a constraint is added to an existing one;
    // empty for the rows that are not constrained sets.
    const char* constraint;
  } cases[] = {
      {"{1, 2, 5..7}", "s<n>", D::SET, ""},
      {"{1, \"a\"}", "invalid", D::INVALID, ""},
      {"x + 1", "e<n>", D::ELEMENT, ""},
      {"x + \"a\"", "invalid", D::INVALID, ""},
      {"a == 3", "guard", D::GUARD, ""},
      {"x \\in C", "guard", D::GUARD, ""},
      {"C[x > 1]", "s<n>", D::CONSTRAINED_SET, "(x>1)"},
      {"CS[x < 3]", "s<n>", D::CONSTRAINED_SET, "(x>1)&(x<3)"},
      {"PROD(C, B)", "s<C,B>", D::SET, ""},
      {"PROD(C, CS)", "s<C,n>", D::CONSTRAINED_SET, "(x>1)"},
      {"(x, y)", "e<n,n>", D::ELEMENT, ""},
      {"(x, (y, s))", "e<n,<n,s>>", D::ELEMENT, ""},
      {"x ++ s", "e<n>++e<s>", D::LIST, ""},
      {"[x > 1] 2`s", "e<s>", D::ELEMENT, ""},
      {"- -x", "e<n>", D::ELEMENT, ""},
      {"!(x == y) && s == \"a\"", "guard", D::GUARD, ""},
      {"{dot}", "s<d>", D::SET, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const D d = typeOf(col_expr_parser()(c.text), env);
    EXPECT_EQ(d.toString(), c.descriptor);
    EXPECT_EQ(d.type, c.kind);
    EXPECT_EQ(d.constraint, c.constraint);
  }
  // The message names the kind as the stream operator prints it: SUM has a short form, while
  // FUNCTION_CALL appears with its Symbol:: prefix. Both texts parse, so the error comes from the
  // type inference.
  for (const auto& [text, kind] : {std::pair{"SUM(a, b)", "SUM"}, std::pair{"f(x)", "Symbol::FUNCTION_CALL"}}) {
    SCOPED_TRACE(text);
    try {
      typeOf(col_expr_parser()(text), env);
      // Reached only when nothing was thrown; without it a missing error would pass unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const vesk::exc::Exc& e) {
      EXPECT_EQ(e.getMsg(), std::string("illegal operator in descriptor_result::put <") + kind + ">\n");
    }
  }
}

TEST(TypeInference, ConstrainedSetsCarryTheirPredicates) {
  const environment env = sample();
  const colexpr_node xGt1 = gt(ident("x"), integer(1));

  // A named set followed by a guard inside one set node is the tree form of C[x>1]; it yields the
  // same type and constraint as that text does in the test above.
  const D c = typeOf(set({ident("C"), xGt1}), env);
  EXPECT_EQ(c.type, D::CONSTRAINED_SET);
  EXPECT_EQ(c.toString(), "s<n>");
  EXPECT_EQ(c.constraint, "(x>1)");
  // The text becomes the predicate too, not the name of the set.
  EXPECT_EQ(c.text, "(x>1)");

  // A predicate on a constrained set adds to its constraint.
  const D cs = typeOf(set({ident("CS"), bin(S::LESS, ident("x"), integer(3))}), env);
  EXPECT_EQ(cs.type, D::CONSTRAINED_SET);
  EXPECT_EQ(cs.constraint, "(x>1)&(x<3)");

  // A product with a constrained factor is constrained by it.
  const D prod = typeOf(op(S::PROD, {ident("B"), ident("CS"), set({ident("C"), xGt1})}), env);
  // B has no constraint and adds nothing, while CS and the restricted C each bring (x>1). The
  // predicates are joined as they come, so the equal ones both stay: (x>1)&(x>1).
  EXPECT_EQ(prod.type, D::CONSTRAINED_SET);
  // The plain factor keeps its name B, while the two constrained ones appear by their base type n.
  EXPECT_EQ(prod.toString(), "s<B,n,n>");
  EXPECT_EQ(prod.constraint, "(x>1)&(x>1)");
  const D plain = typeOf(op(S::PROD, {ident("C"), ident("B")}), env);
  EXPECT_EQ(plain.type, D::SET);
  EXPECT_EQ(plain.constraint, "");

  // A second predicate, or one without a named set before it.
  EXPECT_EQ(typeOf(set({ident("C"), xGt1, xGt1}), env).toString(), "invalid");
  // A predicate needs a named set in front of it, and with none there is nothing to restrict.
  EXPECT_EQ(typeOf(set({xGt1}), env).toString(), "invalid");
  EXPECT_EQ(typeOf(set({integer(1), ident("C")}), env).toString(), "guard");
}

TEST(TypeInference, TextsAndLists) {
  const environment env = sample();
  const D set13 = typeOf(set({range(integer(1), integer(3))}), env);
  // The text is the printed form of the tree, here with the range written out as in the source.
  EXPECT_EQ(set13.text, "{1..3}");
  EXPECT_EQ(typeOf(ident("C"), env).text, "C");
  // Arithmetic takes its first operand's descriptor.
  EXPECT_EQ(typeOf(bin(S::PLUS, ident("x"), integer(1)), env).text, "x");
  // A comparison yields a guard, which takes over neither operand's text. The invalid sum on the
  // next line has no text either.
  EXPECT_EQ(typeOf(bin(S::EQUAL, ident("x"), integer(1)), env).text, "");
  EXPECT_EQ(typeOf(bin(S::PLUS, ident("x"), str("a")), env).text, "");

  const D list = typeOf(bin(S::PLUSPLUS, ident("x"), ident("s")), env);
  EXPECT_EQ(list.type, D::LIST);
  // An ASSERT, because the lines below index into the list and must not run if it is too short.
  ASSERT_EQ(list.list.size(), 2u);
  EXPECT_EQ(list.list[0].text, "x");
  EXPECT_EQ(list.list[1].toString(), "e<s>");
  // The list has the text of the whole expression, while its entries keep the texts of their own
  // operands.
  EXPECT_EQ(list.text, "(x++s)");
}

// The error is raised when a child is put into a node whose kind has no rule, so each tree here
// has at least one child. UMINUS is among these kinds; the trees for -x in the tests above use
// PRED instead.
TEST(TypeInference, KindsWithoutRulesRaise) {
  const environment env = sample();
  const struct {
    colexpr_node tree;
    const char* message;
  } cases[] = {
      {op(S::SUM, {ident("a"), ident("b")}), "illegal operator in descriptor_result::put <SUM>\n"},
      {call("f", {ident("x")}), "illegal operator in descriptor_result::put <Symbol::FUNCTION_CALL>\n"},
      {op(S::UMINUS, {integer(1)}), "illegal operator in descriptor_result::put <UMINUS>\n"},
      {op(S::INTEGER, {integer(1)}), "illegal operator in descriptor_result::put <Symbol::INTEGER>\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      typeOf(c.tree, env);
      ADD_FAILURE() << "no error";
    } catch (const vesk::exc::Exc& e) {
      EXPECT_EQ(e.getMsg(), c.message);
      // The reported file name and line are compared literally, so anything that changes the place
      // given in the exception must be matched here.
      EXPECT_STREQ(e.file(), "eval");
      EXPECT_EQ(e.line(), 337);
    }
  }
  // Children without a rule of their own are fine.
  EXPECT_EQ(typeOf(call("f", {}), env).toString(), "unspecified");
}

// The level is a setting shared across the process, reached through a reference. It is saved,
// raised to 4 for the two walks and put back before the checks, so that later tests do not log.
TEST(TypeInference, LogsItsStepsAtLevelFour) {
  const environment env = sample();
  const int level = vesk::aux::loglevel();
  vesk::aux::loglevel() = 4;
  // Capture has to begin before the walks and is ended by reading the text; output written outside
  // that span is not seen.
  testing::internal::CaptureStderr();
  typeOf(bin(S::PLUSPLUS, ident("x"), bin(S::PLUS, ident("x"), integer(1))), env);
  // A node the printer cannot write is logged by its kind.
  typeOf(op(S::SUM, {}), env);
  const std::string log = testing::internal::GetCapturedStderr();
  vesk::aux::loglevel() = level;
  EXPECT_NE(log.find("col_expr_descriptor_generator::pre_order: (x++(x+1))\n"), std::string::npos) << log;
  // The entries follow the folding of x++(x+1). The list starts empty and takes e<n> from x; the
  // inner sum starts unspecified and becomes e<n> with its first operand; the last entry puts that
  // sum into the list, which by then holds e<n>.
  EXPECT_NE(log.find("descriptor_generator::put: ++() ?= Symbol::IDENT(e<n>)\n"), std::string::npos) << log;
  EXPECT_NE(log.find("add expressione<n>\n"), std::string::npos) << log;
  EXPECT_NE(log.find("descriptor_generator::put: +(unspecified) ?= Symbol::IDENT(e<n>)\n"), std::string::npos) << log;
  EXPECT_NE(log.find("descriptor_generator::put: ++(e<n>) ?= +(e<n>)\n"), std::string::npos) << log;
  EXPECT_NE(log.find("col_expr_descriptor_generator::pre_order: SUM\n"), std::string::npos) << log;
}

}  // namespace
