// The CTL reader over boolean atoms: its three layers, binding, lexical
// corners and every error.
#include <gtest/gtest.h>

#include <list>
#include <string>

#include "analyser/ctl/reader/CTLBLParser.h"
#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"
#include "support/TempDir.h"

using F = kelvor::ctl_bl::Formula;

namespace {

// Each formula is rendered through its own toString and kept in list order, so one EXPECT_EQ
// against a list of strings checks the count, the order and every tree together.
std::list<std::string> printed(const std::list<F>& formulas) {
  std::list<std::string> out;
  for (const F& f : formulas) out.push_back(f.getRep()->toString());
  return out;
}

// Nothing is caught here: an input that does not parse leaves through the exception and fails the
// calling test.
std::string one(const std::string& text) { return kelvor::ctl_bl::parseCTLStr(text).getRep()->toString(); }

// The message of the ParseExc raised, or "no error".
std::string parseError(const std::string& text) {
  // Starts empty so that the check in the handler means something: for "p;\nq;\n) ;" two complete
  // formulas precede the error, and neither may be left in the list.
  std::list<F> formulas;
  try {
    kelvor::ctl_bl::parseManyCTLStr(text, formulas);
  } catch (const vesk::exc::ParseExc& e) {
    EXPECT_TRUE(formulas.empty());
    return e.getMsg();
  }
  // Reached only when the parse succeeds, so an input that is wrongly accepted shows up as a text
  // mismatch in the caller.
  return "no error";
}

// What expected holds depends on the test: the printed tree in the binding test, the exception's
// message in the error tests.
struct Case {
  const char* text;
  const char* expected;
};

}  // namespace

TEST(CTLBLReader, BuildsTreesWithTheirBinding) {
  // The printed form shows which layer joined the operands. Square brackets with a single & or |
  // join temporal formulas, while round brackets with && or || stay inside one atom. So "EX (p) &&
  // q || r;" gives "[EX [p] & (q || r)]": q || r is one atom and the right operand of the &.
  const Case cases[] = {
      {"AG (EF (p1 && p2));", "AG [EF [p1 && p2]]"},
      {"AG EF (p);", "AG [EF [p]]"},
      {"! (EX (p));", "~ [EX [p]]"},
      {"! (p);", "! (p)"},
      {"~ EX (p);", "~ [EX [p]]"},
      // a state formula takes every state operator that follows it
      {"EX (p) && q || r;", "[EX [p] & (q || r)]"},
      {"q && r || EX (s);", "[EX [s] | q && r]"},
      {"EX (p) || EX (q) && EX (r);", "[[EX [p] | EX [q]] & EX [r]]"},
      {"EX (p) -> EX (q) -> EX (r);", "[[EX [p] -> EX [q]] -> EX [r]]"},
      // inside a state formula: implications to the right, conjunction
      // tighter than disjunction, negation tightest
      {"a -> b => c;", "(a -> (b -> c))"},
      {"a <- b -> c;", "((a <- b) -> c)"},
      {"a <-> b <=> c;", "(a <-> (b <-> c))"},
      {"a <= b;", "(a <- b)"},
      {"a || b && c;", "(a || b && c)"},
      {"a + b * c;", "(a || b && c)"},
      {"! a && b;", "! (a) && b"},
      {"E [ p U q ];", "E [p U q]"},
      {"A [ p U q ];", "A [p U q]"},
      {"E [ p R q ];", "E [p R q]"},
      {"A [ p R q ];", "A [p R q]"},
      {"AX EY EH AF EG (p);", "AX [EY [EH [AF [EG [p]]]]]"},
      // keywords against names at equal length; names may begin with a digit
      {"EX2 || truex || 3 || TRUE;", "(((EX2 || truex) || 3) || true)"},
      {"\"E\" && \"p-1\";", "E && \"p-1\""},
      {"/* a\n comment */ p // note\n;", "p"},
  };
  for (const Case& c : cases) EXPECT_EQ(one(c.text), c.expected) << c.text;
  std::list<F> formulas;
  // The line break falls between the second and third formula, but only the semicolons separate
  // them.
  kelvor::ctl_bl::parseManyCTLStr("p; EF (q);\nr;", formulas);
  EXPECT_EQ(printed(formulas), (std::list<std::string>{"p", "EF [q]", "r"}));
}

TEST(CTLBLReader, SyntaxErrors) {
  const Case cases[] = {
      {"EF p1;", "syntax error (near `p1') on the line 1\n"},
      // A keyword where a name could stand: a name spelled so is quoted.
      {"q || r && EX (s);",
       "syntax error (near `EX') on the line 1 (EX is a keyword: a name spelled so is written in double quotes, "
       "\"EX\")\n"},
      {"EF (R);",
       "syntax error (near `R') on the line 1 (R is a keyword: a name spelled so is written in double "
       "quotes, \"R\")\n"},
      {"p U q;", "syntax error (near `U') on the line 1\n"},
      {"", "syntax error (near `') on the line 1\n"},
      // The end of the input where a ";" could come.
      {"p",
       "syntax error (near `') on the line 1 (the end of the input: a \";\" is missing after the formula that "
       "ends on the line 1)\n"},
      {"p;\nEF (q)\n",
       "syntax error (near `') on the line 3 (the end of the input: a \";\" is missing after the "
       "formula that ends on the line 2)\n"},
      {"p;\nq;\n) ;", "syntax error (near `)') on the line 3\n"},
      // the comma is not delivered, so FWD_U over two formulas cannot be written
      {"FWD_U (p, q);", "syntax error (near `q') on the line 1\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(parseError(c.text), c.expected) << c.text;
  // Every open bracket stays on the parser stack until its partner is read, so 20000 of them
  // exhaust it at a "(" before p is reached. The text is balanced, which leaves depth as the only
  // cause.
  const std::string deep = std::string(20000, '(') + "p" + std::string(20000, ')') + ";";
  EXPECT_EQ(parseError(deep), "memory exhausted (near `(') on the line 1\n");
}

TEST(CTLBLReader, CharactersOfNoTokenGoToStandardOutput) {
  // The lone & is echoed and dropped, so the parser sees p1 followed directly by p2 and stops
  // there. The capture is fetched before the next one starts, as gtest allows one stdout capture
  // at a time.
  testing::internal::CaptureStdout();
  const std::string message = parseError("p1 & p2;");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "&");
  EXPECT_EQ(message, "syntax error (near `p2') on the line 1\n");
  testing::internal::CaptureStdout();
  // The blanks keep the characters apart; written together, "<", "-" and ">" would form an arrow.
  // They are not echoed themselves, and what reaches the parser is just "p ;".
  const std::string tree = one("p , | - < > = : . #;");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), ",|-<>=:.#");
  EXPECT_EQ(tree, "p");
}

TEST(CTLBLReader, ScannerErrorsAndRecovery) {
  const Case cases[] = {
      {"\"\";", "empty string (line: 1)"},
      {"p;\n\"ab\n\";", "unterminated string (line: 2)"},
      {"\"ab", "EOF in string (line: 1)"},
      {"p; /* a\n", "EOF in comment (line: 2)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseError(c.text), c.expected) << c.text;
    EXPECT_EQ(parseError("p;\n)"), "syntax error (near `)') on the line 2\n");
  }
}

TEST(CTLBLReader, Files) {
  kelvor::test::TempDir dir;
  std::list<F> formulas;
  const std::string missing = dir.file("missing.ctl");
  try {
    kelvor::ctl_bl::parseCTLFile(missing.c_str(), formulas);
    ADD_FAILURE();
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "Could not open the fble " + missing);
  }
  const std::string nul = dir.file("nul.ctl");
  // The explicit length keeps the NUL within the quotes; built from the pointer alone, the string
  // would end after the a.
  kelvor::test::writeFile(nul, std::string("\"a\0b\";", 7));
  try {
    kelvor::ctl_bl::parseCTLFile(nul.c_str(), formulas);
    ADD_FAILURE();
  } catch (const vesk::exc::ParseExc& e) {
    EXPECT_EQ(e.getMsg(), "\\0 chars in string (line: 1)");
  }
  std::string text;
  for (int i = 0; i < 10000; ++i) text += "EF (p" + std::to_string(i) + ");\n";
  const std::string many = dir.file("many.ctl");
  kelvor::test::writeFile(many, text);
  ASSERT_EQ(kelvor::ctl_bl::parseCTLFile(many.c_str(), formulas), 0);
  // An assertion that stops the test, because front and back need a non-empty list. The exact
  // count also shows that the two failed parses above added nothing.
  ASSERT_EQ(formulas.size(), 10000u);
  EXPECT_EQ(formulas.front().getRep()->toString(), "EF [p0]");
  EXPECT_EQ(formulas.back().getRep()->toString(), "EF [p9999]");
}

namespace {

std::string repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

}  // namespace

// Chains of any length read in a parser stack of constant depth, both a
// connected state formula (one atom) and temporal formulas joined; prefix
// operators nest, each level a parser state, up to 10000 states.
TEST(CTLBLReader, LongChainsAndDeepNests) {
  constexpr int kTerms = 100000;
  std::string atom = "p0";
  // Grouping to the left puts all the opening brackets in front, one per operator, and each turn
  // of the loop closes one. Three terms would give "((p0 || p1) || p2)".
  std::string atomTree = repeat("(", kTerms - 1) + "p0";
  std::string temporal = "EF (p0)";
  std::string temporalTree = repeat("[", kTerms - 1) + "EF [p0]";
  for (int i = 1; i < kTerms; ++i) {
    const std::string p = "p" + std::to_string(i);
    atom += " + " + p;
    atomTree += " || " + p + ")";
    temporal += " && EF (" + p + ")";
    temporalTree += " & EF [" + p + "]]";
  }
  EXPECT_EQ(one(atom + ";"), atomTree);
  EXPECT_EQ(one(temporal + ";"), temporalTree);
  EXPECT_EQ(one(std::string(9000, '!') + "p;"), repeat("! (", 9000) + "p" + std::string(9000, ')'));
  // 3000 pairs make 6000 nested levels, hence 6000 closing brackets. The 6000 pairs on the next
  // line make 12000 levels, past the limit, so that parse fails at a prefix operator.
  EXPECT_EQ(one(repeat("AG EF ", 3000) + "(p);"), repeat("AG [EF [", 3000) + "p" + std::string(6000, ']'));
  EXPECT_EQ(parseError(repeat("AG EF ", 6000) + "(p);"), "memory exhausted (near `AG') on the line 1\n");
}

TEST(CTLBLReader, CtrlCEndsAParseAndADirectoryIsNoFile) {
  std::list<F> formulas;
  PROG_WAS_INTERRUPTED = true;
  EXPECT_THROW(kelvor::ctl_bl::parseManyCTLStr("p; q;", formulas), vesk::exc::InterruptExc);
  // Cleared by hand before the parses below, which would otherwise be interrupted too.
  PROG_WAS_INTERRUPTED = false;
  EXPECT_TRUE(formulas.empty());
  EXPECT_EQ(one("/* the scanner starts anew */ p;"), "p");

  kelvor::test::TempDir dir;
  try {
    // The directory exists, so the error expected is the scanner's read failure and not the one
    // for a file that cannot be opened.
    kelvor::ctl_bl::parseCTLFile(dir.path().c_str(), formulas);
    ADD_FAILURE();
  } catch (const vesk::exc::ParseExc& e) {
    EXPECT_EQ(e.getMsg(), "CTL: input in flex scanner failed while reading " + dir.path().string() + "\n");
  }
  EXPECT_TRUE(formulas.empty());
  // A failed read must not stay behind in the scanner: the next string parses normally.
  EXPECT_EQ(one("q;"), "q");
}
