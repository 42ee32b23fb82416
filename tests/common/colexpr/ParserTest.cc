// Texts of the colour-expression language parsed into trees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TreeShape.h"
#include "common/colexpr/Parser.h"
#include "common/colexpr/TreeBuilder.h"
#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"

namespace {

using kelvor::test::shape;
using vesk::colexpr::colexpr_node;
using vesk::colexpr::Symbol;

// A new parser is built for each call, so the tests using this helper share no parser state
// between texts. Tests about reusing a parser construct their own.
colexpr_node parse(const std::string& text) { return vesk::colexpr::col_expr_parser()(text); }

// The parse failure's message; empty when the text parses.
std::string failure(const std::string& text) {
  // Only ParseExc is turned into text. An exception of an unrelated type leaves the helper and
  // fails the calling test.
  try {
    parse(text);
  } catch (const vesk::exc::ParseExc& e) {
    // The reported location is the same for each failing text, so it is checked here once for the
    // tests that compare messages.
    EXPECT_STREQ(e.file(), "colexpr_parser");
    EXPECT_EQ(e.line(), 43);
    return e.getMsg();
  }
  return "";
}

// The two spaces before "near" must stay: the message for an integer out of range has its reason
// between them. The token is empty when the text ended too early.
std::string syntaxError(const std::string& token, const std::string& text) {
  return "colexpr:367: Parse exception: colexpr: Parse error  near \"" + token +
         "\"\n when parsing color expression <" + text + ">\n";
}

TEST(ColexprParser, TextsToTreesToTextForm) {
  // The tree column is what shape() gives: a kind with its children in parentheses, or the text of
  // a leaf. Rows worth knowing before touching the grammar: && and || share one level and group to
  // the left, so "a || b && c" is AND(OR(a,b),c). "!" binds looser than == but tighter than &&.
  // Powers group to the right, differences to the left. "x<-1" reads <- as one operator, while "x
  // < -1" is a comparison with PRED(1). Integers lose leading zeros, and an unclosed comment
  // swallows the rest of the text.
  const struct {
    std::string text;
    std::string tree;
    // Empty: the text form fails for this tree.
    std::string printed;
  } cases[] = {
      // Terms with and without guards and multiplicities.
      {"a", "a", "a"},
      {"2`a", "EXPRESSION(VALUE_EXPRESSION(2),a)", "(2`a)"},
      {"[x>1]a", "EXPRESSION(GUARD_EXPRESSION(GREATER(x,1)),a)", "([(x>1)]a)"},
      {"[x>1] 2`a", "EXPRESSION(GUARD_EXPRESSION(GREATER(x,1)),VALUE_EXPRESSION(2),a)", "([(x>1)]2`a)"},
      {"[x>1]", "GUARD_EXPRESSION(GREATER(x,1))", "[(x>1)]"},
      {"[x]", "GUARD_EXPRESSION(x)", "[x]"},
      {"a ++ b ++ c", "PLUSPLUS(PLUSPLUS(a,b),c)", "((a++b)++c)"},
      {"a ++ b -- c", "MINUSMINUS(PLUSPLUS(a,b),c)", "((a++b)--c)"},
      {"x--1", "MINUSMINUS(x,1)", "(x--1)"},
      {"[g](a ++ b)", "EXPRESSION(GUARD_EXPRESSION(g),PLUSPLUS(a,b))", "([g](a++b))"},
      {"[g](a == b)", "EXPRESSION(GUARD_EXPRESSION(g),EQUAL(a,b))", "([g](a==b))"},
      {"(2`a ++ b)", "PLUSPLUS(EXPRESSION(VALUE_EXPRESSION(2),a),b)", "((2`a)++b)"},
      {"(a == b)`c", "EXPRESSION(VALUE_EXPRESSION(EQUAL(a,b)),c)", "((a==b)`c)"},
      {"1`(a, b) ++ [a > b]2`(b, a)",
       "PLUSPLUS(EXPRESSION(VALUE_EXPRESSION(1),TUPLE(a,b)),"
       "EXPRESSION(GUARD_EXPRESSION(GREATER(a,b)),VALUE_EXPRESSION(2),TUPLE(b,a)))",
       "((1`(a,b))++([(a>b)]2`(b,a)))"},
      // Parentheses, tuples, sets and calls.
      {"(a)", "a", "a"},
      {"((a))", "a", "a"},
      {"(a) + 1", "PLUS(a,1)", "(a+1)"},
      {"(a, b)", "TUPLE(a,b)", "(a,b)"},
      {"(a, (b, c), d)", "TUPLE(a,TUPLE(b,c),d)", "(a,(b,c),d)"},
      {"(1..2, a)", "TUPLE(SUBRANGE(1,2),a)", "(1..2,a)"},
      {"{a}", "COLORSET_DEFINITION(a)", "{a}"},
      {"{1..3, 7}", "COLORSET_DEFINITION(SUBRANGE(1,3),7)", "{1..3,7}"},
      {"{red, green}", "COLORSET_DEFINITION(red,green)", "{red,green}"},
      {"{false,true}", "COLORSET_DEFINITION(FALSE,TRUE)", "{false,true}"},
      {"{dot}", "COLORSET_DEFINITION(DOT_COLOR)", "{dot}"},
      {"a[x > 1]", "COLORSET_DEFINITION(a,GREATER(x,1))", "{a,(x>1)}"},
      {"f(1..2)", "FUNCTION_CALL:f(SUBRANGE(1,2))", "f(1..2)"},
      {"f()", "FUNCTION_CALL:f", "f()"},
      {"f( )", "FUNCTION_CALL:f", "f()"},
      {"f(a, g(b), 1)", "FUNCTION_CALL:f(a,FUNCTION_CALL:g(b),1)", "f(a,g(b),1)"},
      {"SUM(a, b)", "SUM(a,b)", ""},
      {"sum(a)", "FUNCTION_CALL:sum(a)", "sum(a)"},
      {"PROD(A,B)", "PROD(A,B)", "PROD(A,B)"},
      {"CONCAT(s, \"x\")", "CONCAT(s,\"x\")", "CONCAT(s,\"x\")"},
      {"SUBSTR(s, 1, 2)", "SUBSTR(s,1,2)", "SUBSTR(s,1,2)"},
      {"LENGTH(s)", "LENGTH(s)", "LENGTH(s)"},
      {"Prod(a)", "FUNCTION_CALL:Prod(a)", "Prod(a)"},
      // Arithmetic.
      {"-x", "PRED(x)", "(-x)"},
      {"+x", "SUCC(x)", "(+x)"},
      {"-x^2", "PRED(POWER(x,2))", "(-(x^2))"},
      {"x - 1", "MINUS(x,1)", "(x-1)"},
      {"a - b - c", "MINUS(MINUS(a,b),c)", "((a-b)-c)"},
      {"2^3^4", "POWER(2,POWER(3,4))", "(2^(3^4))"},
      {"a + b * c", "PLUS(a,TIMES(b,c))", "(a+(b*c))"},
      {"a * b % c / d", "DIVIDE(MODULO(TIMES(a,b),c),d)", "(((a*b)%c)/d)"},
      {"(a + b) * c", "TIMES(PLUS(a,b),c)", "((a+b)*c)"},
      {"- -x", "PRED(PRED(x))", "(-(-x))"},
      {"a == b + 1", "EQUAL(a,PLUS(b,1))", "(a==(b+1))"},
      // Logic and comparisons.
      {"a || b && c", "AND(OR(a,b),c)", "((a||b)&&c)"},
      {"a && b || c", "OR(AND(a,b),c)", "((a&&b)||c)"},
      {"!a == b", "NOT(EQUAL(a,b))", "!(a==b)"},
      {"!a && b", "AND(NOT(a),b)", "(!a&&b)"},
      {"!(a && b)", "NOT(AND(a,b))", "!(a&&b)"},
      {"a -> b == c", "EQUAL(IMPLIES(a,b),c)", "((a->b)==c)"},
      {"a <-> b", "EQUIVALENT(a,b)", "(a<->b)"},
      {"x<-1", "IMPLIED_BY(x,1)", "(x<-1)"},
      {"x < -1", "LESS(x,PRED(1))", "(x<(-1))"},
      {"x <= 1 && x >= 0 && x != 2", "AND(AND(LESS_EQUAL(x,1),GREATER_EQUAL(x,0)),NOT_EQUAL(x,2))",
       "(((x<=1)&&(x>=0))&&(x!=2))"},
      {"x \\in S", "ELEM(x,S)", "(x \\in S)"},
      {"x \\in {1..3}", "ELEM(x,COLORSET_DEFINITION(SUBRANGE(1,3)))", "(x \\in {1..3})"},
      // Keywords and literals.
      {"Dot", "DOT_COLORSET", "DOT"},
      {"DOT", "DOT_COLORSET", "DOT"},
      {"dot", "DOT_COLOR", "dot"},
      {"dOt", "dOt", "dOt"},
      {"TrUe", "TRUE", "true"},
      {"FALSE", "FALSE", "false"},
      {"all", "ALL", "all"},
      {"All", "All", "All"},
      {"auto", "AUTO", "auto"},
      {"007", "7", "7"},
      {"2147483647", "2147483647", "2147483647"},
      {"1.5", "d1.500000", "1.5"},
      {"1.5e-2", "d0.015000", "0.015"},
      {"\"x-y\"", "\"x-y\"", "\"x-y\""},
      // Comments and dropped characters.
      {"a /* c */ ++ b // d", "PLUSPLUS(a,b)", "(a++b)"},
      {"a // */ ++ b", "a", "a"},
      {"a /* open", "a", "a"},
      {"$a", "a", "a"},
      {"\"\"a", "a", "a"},
      // What the PNML reader writes.
      {"((1)`(((a),((+(x))))))++((1)`(((b),(x))))",
       "PLUSPLUS(EXPRESSION(VALUE_EXPRESSION(1),TUPLE(a,SUCC(x))),EXPRESSION(VALUE_EXPRESSION(1),TUPLE(b,x)))",
       "((1`(a,(+x)))++(1`(b,x)))"},
      {"[((i)!=(a))&&((x)!=(y))]", "GUARD_EXPRESSION(AND(NOT_EQUAL(i,a),NOT_EQUAL(x,y)))", "[((i!=a)&&(x!=y))]"},
      {"[(varm)==(varx)]", "GUARD_EXPRESSION(EQUAL(varm,varx))", "[(varm==varx)]"},
      {"(1)`((-(x)))", "EXPRESSION(VALUE_EXPRESSION(1),PRED(x))", "(1`(-x))"},
      {"((1)`((((-(i))),(y))))", "EXPRESSION(VALUE_EXPRESSION(1),TUPLE(PRED(i),y))", "(1`((-i),y))"},
      {"(1)`(all)", "EXPRESSION(VALUE_EXPRESSION(1),ALL)", "(1`all)"},
      {"(1)`(dot)", "EXPRESSION(VALUE_EXPRESSION(1),DOT_COLOR)", "(1`dot)"},
      {"0`all", "EXPRESSION(VALUE_EXPRESSION(0),ALL)", "(0`all)"},
  };
  for (const auto& c : cases) {
    // Names the input in any failure reported from this round of the loop, since the compared
    // shapes alone do not show it.
    SCOPED_TRACE(c.text);
    const colexpr_node tree = parse(c.text);
    EXPECT_EQ(shape(tree), c.tree);
    // The SUM row takes this path: it parses, but printing it raises. With no text to read back,
    // the rest of the round is skipped.
    if (c.printed.empty()) {
      EXPECT_THROW(tree.toString(), vesk::exc::Exc);
      continue;
    }
    // Operators are printed with their parentheses, so "a || b && c" becomes "((a||b)&&c)" and
    // reading it back does not depend on precedence. The input spelling is not kept: "a[x > 1]"
    // comes back as "{a,(x>1)}".
    EXPECT_EQ(tree.toString(), c.printed);
    // The text form reads back as the same tree.
    EXPECT_EQ(shape(parse(c.printed)), c.tree);
  }
}

TEST(ColexprParser, SpellingsOfOneOperator) {
  // Shapes are compared, so both spellings must give the same kinds in the same places. The last
  // pair shows that redundant parentheses leave no node in the tree.
  const std::pair<std::string, std::string> cases[] = {
      {"x = 1", "x == 1"},  {"a & b", "a && b"}, {"a | b", "a || b"},
      {"a <> b", "a != b"}, {"~a", "!a"},        {"(1)`((a))", "1`a"},
  };
  for (const auto& [one, other] : cases) EXPECT_EQ(shape(parse(one)), shape(parse(other))) << one;
}

TEST(ColexprParser, SyntaxErrorsNameTheToken) {
  // The token is where parsing stopped, which need not be where the mistake was made. The longest
  // operator is taken first: "a <=> b" is read as <= and then fails at ">", "a !== b" fails at the
  // "=" after !=, and "a <--> b" is read as <- followed by "->". "0x" is the integer 0 followed by
  // the name x. When the text runs out, as in "a +", the token is empty.
  const struct {
    std::string text;
    std::string token;
  } cases[] = {
      {"", ""},
      {"  /* only a comment */ ", ""},
      {"{}", "}"},
      {"1..3", ".."},
      {"(1..2)", ")"},
      {"a b", "b"},
      {"(a == b) + c", "+"},
      {"2`(a ++ b)", "++"},
      {"a`b`c", "`"},
      {"[g]`a", "`"},
      {"[g] ++ a", "++"},
      {"enum", "enum"},
      {"a + number", "number"},
      {"{string}", "string"},
      {";", ";"},
      {"a : b", ":"},
      {"a.b", "."},
      {"a ? b", "?"},
      {"f(\n)", ")"},
      {"\"a b\"", "b"},
      {"0x", "x"},
      {"a <--> b", "->"},
      {"a <=> b", ">"},
      {"a !== b", "="},
      {"a +", ""},
      {"(a, b", ""},
  };
  // A text that parses makes failure() return an empty string, which never equals a built message,
  // so unexpected success is reported too.
  for (const auto& c : cases) EXPECT_EQ(failure(c.text), syntaxError(c.token, c.text)) << c.text;
}

TEST(ColexprParser, IntegersBeyondIntAreParseErrors) {
  // The first literal is one above 2147483647, which the tree table accepts. The second still fits
  // in 64 bits and the third does not, so the limit must hold however wide the conversion is.
  for (const std::string literal : {"2147483648", "99999999999", "99999999999999999999999"}) {
    EXPECT_EQ(failure("1`" + literal),
              "colexpr:367: Parse exception: colexpr: Parse error integer out of range near \"" + literal +
                  "\"\n when parsing color expression <1`" + literal + ">\n");
  }
}

TEST(ColexprParser, NestingUpToTheGrammarsStack) {
  // A depth of 1000 must parse, while the 20000 used further down must end in an ordinary syntax
  // error and not a crash.
  const std::string open(1000, '('), close(1000, ')');
  EXPECT_EQ(shape(parse(open + "a" + close)), "a");
  std::string minuses;
  for (int i = 0; i < 1000; ++i) minuses += "- ";
  colexpr_node minus = parse(minuses + "x");
  // Peels off one PRED a round, so after 1000 rounds only x is left. The checks are ASSERTs
  // because the next statement reads children[0], which must exist.
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(minus.kind, Symbol::PRED);
    ASSERT_EQ(minus.children.size(), 1u);
    // The child is moved into a local first. Assigning it straight to its own parent would replace
    // the vector that holds it while it is being read.
    colexpr_node child = std::move(minus.children[0]);
    minus = std::move(child);
  }
  EXPECT_EQ(shape(minus), "x");

  // The error names the opening parenthesis being read when the parser's stack was full, not the
  // one where the text ends.
  const std::string deep(20000, '(');
  EXPECT_EQ(failure(deep + "a" + std::string(20000, ')')), syntaxError("(", deep + "a" + std::string(20000, ')')));
  // Starts at 1000 because the string already holds that many signs, which brings the total to
  // 20000.
  for (int i = 1000; i < 20000; ++i) minuses += "- ";
  EXPECT_EQ(failure(minuses + "x"), syntaxError("-", minuses + "x"));
  // A plain text still parses after both overflows.
  EXPECT_EQ(shape(parse("(a, b)")), "TUPLE(a,b)");
}

TEST(ColexprParser, AFailedParseDoesNotReachTheNext) {
  // One parser object is used for the four texts. The first failure stops inside an open call, and
  // its pieces must not end up in the tree for "c". The second stops inside an open comment, and
  // the next text must not be read as a continuation of it.
  vesk::colexpr::col_expr_parser p;
  EXPECT_THROW(p("f(a, b"), vesk::exc::ParseExc);
  EXPECT_EQ(shape(p("c")), "c");
  EXPECT_THROW(p("/* open"), vesk::exc::ParseExc);
  EXPECT_EQ(shape(p("g(d)")), "FUNCTION_CALL:g(d)");

  // The same demand on the other parser class: the multiplicity read before the failure must not
  // attach to "b".
  vesk::colexpr::colexpr_node_parser q;
  EXPECT_EQ(shape(q("1`a")), "EXPRESSION(VALUE_EXPRESSION(1),a)");
  EXPECT_THROW(q("1`"), vesk::exc::ParseExc);
  EXPECT_EQ(shape(q("b")), "b");
}

TEST(ColexprParser, ParserKeepsWhatAFailedParseLeft) {
  // The builder is declared first because the parser works on it, and its size is read between
  // parses to see what stays there.
  vesk::colexpr::builder b;
  vesk::colexpr::parser p(b);
  p.parse("f(a, b)");
  // A finished call is folded with its arguments into a single tree, so the count is 1.
  EXPECT_EQ(b.size(), 1u);
  EXPECT_THROW(p.parse("g(x, y z"), vesk::exc::ParseExc);
  // The call's name and its two arguments.
  EXPECT_EQ(b.size(), 4u);
  // A successful parse adds one tree on top of the leftovers, 4 + 1 = 5, without clearing or using
  // them. node() then gives the newest tree.
  p.parse("1`c");
  EXPECT_EQ(b.size(), 5u);
  EXPECT_EQ(shape(b.node()), "EXPRESSION(VALUE_EXPRESSION(1),c)");
}

TEST(ColexprParser, CtrlCEndsAParseAsItIs) {
  // The flag is global and stays set after the exception, so it has to be cleared before another
  // parse. EXPECT_THROW does not leave the test on failure, which means the reset is reached in
  // any case.
  PROG_WAS_INTERRUPTED = true;
  EXPECT_THROW(parse("a ++ b"), vesk::exc::InterruptExc);
  PROG_WAS_INTERRUPTED = false;
  EXPECT_EQ(shape(parse("a ++ b")), "PLUSPLUS(a,b)");
}

TEST(ColexprParser, SyntaxCheckerKeepsOnlyDoublesAndStrings) {
  vesk::colexpr::syntax_checker checker;
  vesk::colexpr::parser p(checker);
  // Three values are kept: 1.5, "s" and 0.5. The integers, names, operators and the tuple leave
  // nothing behind, and node() gives the last one kept, 0.5.
  p.parse("[x > 1.5] 2`f(\"s\", (a, b), 0.5) ++ all");
  ASSERT_EQ(checker.size(), 3u);
  EXPECT_EQ(shape(checker.node()), "d0.500000");
  // Both kinds of error, a misplaced token and an integer out of range, are still raised when no
  // tree is being built.
  EXPECT_THROW(p.parse("a b"), vesk::exc::ParseExc);
  EXPECT_THROW(p.parse("1`99999999999"), vesk::exc::ParseExc);
}

}  // namespace
