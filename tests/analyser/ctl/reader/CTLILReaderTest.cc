// The CTL reader over interval atoms: trees compared through the printer,
// constants, interval bounds, lexical corners and every error.
#include <gtest/gtest.h>

#include <list>
#include <string>

#include "analyser/ctl/reader/CTLParser.h"
#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "support/TempDir.h"

using F = kelvor::ctl_il::CTLParser::Formula;

namespace {

std::list<std::string> printed(const std::list<F>& formulas) {
  std::list<std::string> out;
  for (const F& f : formulas) out.push_back(f.getRep()->toString());
  return out;
}

struct Reader {
  vesk::functions::FunctionRegistry registry;
  vesk::functions::SIMFunctionBuilder builder{registry};
  vesk::functions::BisonFunctionParser parser{builder};
  kelvor::ctl_il::CTLParser ctl{&parser};

  std::list<std::string> read(const std::string& text) {
    std::list<F> formulas;
    ctl.parseManyCTLStr(text, formulas);
    return printed(formulas);
  }
  std::string one(const std::string& text) {
    std::list<std::string> all = read(text);
    EXPECT_EQ(all.size(), 1u) << text;
    return all.empty() ? "" : all.front();
  }
  // The text thrown for a syntax error, or "no error".
  std::string syntaxError(const std::string& text) {
    try {
      read(text);
    } catch (const std::string& e) {
      return e;
    }
    return "no error";
  }
  double constant(const std::string& name) {
    const vesk::functions::FunctionRegistryEntry* e = registry.lookUpFunction(name);
    return e == nullptr ? -1 : e->function()->getValue();
  }
};

struct Case {
  const char* text;
  const char* tree;
};

}  // namespace

TEST(CTLILReader, BuildsTreesWithTheirBinding) {
  const Case cases[] = {
      {"EF [p1 > 0];", "EF [p1>0]"},
      {"AG p2 >= 1 -> EX p3 = 0;", "[AG [p2>=1] -> EX [p3=0]]"},
      // implication, reverse implication and equivalence group to the right
      {"a > 0 -> b > 0 -> c > 0;", "[a>0 -> [b>0 -> c>0]]"},
      {"a > 0 <- b > 0 -> c > 0;", "[[a>0 <- b>0] -> c>0]"},
      {"a > 0 -> b > 0 <- c > 0;", "[a>0 -> [b>0 <- c>0]]"},
      {"a > 0 <-> b > 0 <-> c > 0;", "[a>0 <-> [b>0 <-> c>0]]"},
      // disjunction and conjunction to the left, conjunction tighter
      {"a > 0 || b > 0 | c > 0;", "[[a>0 | b>0] | c>0]"},
      {"a > 0 & b > 0 && c > 0;", "[[a>0 & b>0] & c>0]"},
      {"a > 0 | b > 0 & c > 0;", "[a>0 | [b>0 & c>0]]"},
      // temporal prefixes bind looser than the boolean operators but
      // tighter than the implications
      {"EX a > 0 || b > 0;", "EX [[a>0 | b>0]]"},
      {"EX a > 0 -> b > 0;", "[EX [a>0] -> b>0]"},
      {"! a > 0 && b > 0;", "[~ [a>0] & b>0]"},
      {"~ EX a > 0 || b > 0;", "~ [EX [[a>0 | b>0]]]"},
      {"[a > 0 -> b > 0] && c > 0;", "[[a>0 -> b>0] & c>0]"},
      {"AX EF AF EG AG EY EH p != 2;", "AX [EF [AF [EG [AG [EY [EH [p!=2]]]]]]]"},
      {"E [ p < 1 U q <= 2 ];", "E [p<1 U q<=2]"},
      {"A [p>1 U q==2];", "A [p>1 U q=2]"},
      {"E [p>1 R q>2];", "E [p>1 R q>2]"},
      {"A [ p > 1 R q > 2 ];", "A [p>1 R q>2]"},
      {"DEADLOCK || IS_FIREABLE [t1 ];", "[DEADLOCK | IS_FIREABLE [t1]]"},
      {"IS_FIREABLE [\"E\"];", "IS_FIREABLE [E]"},
      {"TRUE && false;", "[true & false]"},
      // keywords against names at equal length
      {"EX2 > 0;", "EX2>0"},
      {"truex < 1;", "truex<1"},
      {"E+1 > 0;", "(E + 1)>0"},
      {"\"EX\" > 0;", "EX>0"},
      {"/* a\n comment */ p > 0 // note\n;", "p>0"},
      // pieces with blanks between them make one operand
      {"p > max(1, 2);", "p>max(1, 2)"},
  };
  for (const Case& c : cases) {
    Reader r;
    EXPECT_EQ(r.one(c.text), c.tree) << c.text;
  }
}

TEST(CTLILReader, FileOrderAndStringEntryPoints) {
  Reader r;
  EXPECT_EQ(r.read("p > 0; q > 1;\nr > 2;"), (std::list<std::string>{"p>0", "q>1", "r>2"}));
  EXPECT_EQ(r.ctl.parseCTLStr("p > 0; q > 1;").getRep()->toString(), "p>0");
}

TEST(CTLILReader, IntervalAtomsHonourTheirComparisons) {
  const Case cases[] = {
      {"2 <= p1 <= 5;", "2<=p1<6"},       {"2 < p1 < 5;", "3<=p1<5"},   {"2 <= p1 < 5;", "2<=p1<5"},
      {"2 < p1 <= 5;", "3<=p1<6"},        {"5 >= p1 >= 2;", "2<=p1<6"}, {"5 > p1 > 2;", "3<=p1<5"},
      {"5 >= p1 > 2;", "3<=p1<6"},        {"0 <= p < oo;", "0<=p<oo"},  {"0 <= p <= oo;", "0<=p<oo"},
      {"1 + 1 <= p <= 2 * 3;", "2<=p<7"},
  };
  for (const Case& c : cases) {
    Reader r;
    EXPECT_EQ(r.one(c.text), c.tree) << c.text;
  }
  for (const char* refused : {"2 = p1 = 5;", "2 == p1 == 5;", "2 <= p1 >= 5;", "5 > p1 < 7;", "2 != p < 5;",
                              "0 - 1 <= p < 5;", "q <= p < 5;"}) {
    Reader r;
    EXPECT_EQ(r.syntaxError(refused), "CTL parse error in line 1 at token ;\n") << refused;
  }
}

TEST(CTLILReader, ConstantsDeclaredInTheFile) {
  Reader r;
  // comparisons keep the name, interval atoms use the value
  EXPECT_EQ(r.read("const int N := 5; EF [p1 >= N]; N <= p < N + 2;"),
            (std::list<std::string>{"EF [p1>=N]", "5<=p<7"}));
  EXPECT_EQ(r.constant("N"), 5);
  EXPECT_EQ(r.one("param integer M = 2.9; const int K == 3; const int L < 4; M < p <= K;"), "3<=p<4");
  EXPECT_EQ(r.constant("M"), 2);
  EXPECT_EQ(r.constant("L"), 4);
  EXPECT_EQ(r.one("const double D := 1.5; const int W; p > D;"), "p>D");
  EXPECT_EQ(r.constant("D"), 1.5);
  EXPECT_EQ(r.registry.lookUpFunction("W"), nullptr);
  // a string constant stands for the place it names
  EXPECT_EQ(r.one("const string S := p7; 0 <= S < 3;"), "0<=p7<3");
  // a name keeps its first definition; declarations may stand between formulas
  EXPECT_EQ(r.read("p > 0; const int N := 9; 0 <= q < N;"), (std::list<std::string>{"p>0", "0<=q<5"}));
}

TEST(CTLILReader, SyntaxErrorsAreThrownAsText) {
  const Case cases[] = {
      {"", "CTL parse error in line 1 at token \n"},
      {" /* only */ // a comment\n", "CTL parse error in line 2 at token \n"},
      // The end of the input where a ";" could come: the last one is missing.
      {"p > 0",
       "CTL parse error in line 1 at token  (the end of the input: a \";\" is missing after the formula "
       "that ends on the line 1)\n"},
      {"p > 0;\nq > 0\n\n",
       "CTL parse error in line 4 at token  (the end of the input: a \";\" is missing after "
       "the formula that ends on the line 2)\n"},
      {"EF [p > 0", "CTL parse error in line 1 at token \n"},
      // A name spelled like a keyword is read as the keyword unless quoted.
      {"EF R > 2;",
       "CTL parse error in line 1 at token R (R is a keyword: a name spelled so is written in double "
       "quotes, \"R\")\n"},
      {"p > 0; const int N := 1;", "CTL parse error in line 1 at token \n"},
      {"p > 0;\nq > 0;\n] ;", "CTL parse error in line 3 at token ]\n"},
      {"const int M := 0 - 3; p > M;", "CTL parse error in line 1 at token ;\n"},
      {"const double M := 0 - 0.5; p > M;", "CTL parse error in line 1 at token ;\n"},
      {"p > 0 U q > 0;", "CTL parse error in line 1 at token U\n"},
      {"E [p > 0 R q > 0;", "CTL parse error in line 1 at token ;\n"},
      {"EF //note\n;", "CTL parse error in line 2 at token ;\n"},
      {"EF /*x */;", "CTL parse error in line 1 at token ;\n"},
      {"a -> b > 0;", "CTL parse error in line 1 at token ->\n"},
      {"p \\in [0, 3);", "CTL parse error in line 1 at token ;\n"},
      {"p : 1;", "CTL parse error in line 1 at token :\n"},
      {"p > \\infty;", "CTL parse error in line 1 at token \\infty\n"},
  };
  for (const Case& c : cases) {
    Reader r;
    EXPECT_EQ(r.syntaxError(c.text), c.tree) << c.text;
  }
  // nesting beyond the parser's stack reads like a syntax error
  Reader r;
  const std::string deep = std::string(20000, '[') + "p > 0" + std::string(20000, ']') + ";";
  EXPECT_EQ(r.syntaxError(deep), "CTL parse error in line 1 at token [\n");
}

TEST(CTLILReader, CharactersOfNoTokenGoToStandardOutput) {
  Reader r;
  testing::internal::CaptureStdout();
  const std::string tree = r.one("p > 0 @ { } $ ? ' \r;");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "@{}$?'\r");
  EXPECT_EQ(tree, "p>0");
}

TEST(CTLILReader, ScannerErrorsRaiseParseExcAndTheReaderRecovers) {
  const Case cases[] = {
      {"\"\" > 0;", "empty string (line: 1)"},
      {"p > 0;\n\"ab\n\" > 0;", "unterminated string (line: 2)"},
      {"\"ab", "EOF in string (line: 1)"},
      {"p > 0; /* a\n", "EOF in comment (line: 2)"},
  };
  Reader r;
  for (const Case& c : cases) {
    std::list<F> formulas;
    try {
      r.ctl.parseManyCTLStr(c.text, formulas);
      ADD_FAILURE() << c.text;
    } catch (const vesk::exc::ParseExc& e) {
      EXPECT_EQ(e.getMsg(), c.tree);
    }
    EXPECT_TRUE(formulas.empty());
    // the next parse starts in normal text on line 1
    EXPECT_EQ(r.syntaxError("p > 0;\n]"), "CTL parse error in line 2 at token ]\n");
  }
}

TEST(CTLILReader, FunctionLibraryErrorsPassThrough) {
  Reader r;
  EXPECT_THROW(r.read("p > 3 +;"), vesk::exc::Exc);
  // an arrow right after a name is the piece "a-" and the comparison ">"
  EXPECT_THROW(r.read("a->b;"), vesk::exc::Exc);
  // a lone "," is a piece, so the forward operators over two formulas
  // cannot be written
  EXPECT_THROW(r.read("FWD_U [p > 0 , q > 0];"), vesk::exc::Exc);
  EXPECT_THROW(r.read("1 <= 3 <= 5;"), vesk::exc::Exc);
  EXPECT_EQ(r.one("p > 1;"), "p>1");
}

TEST(CTLILReader, Files) {
  kelvor::test::TempDir dir;
  Reader r;
  std::list<F> formulas;
  const std::string missing = dir.file("missing.ctl");
  try {
    r.ctl.parseCTLFile(missing.c_str(), formulas);
    ADD_FAILURE();
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "Could not open the file " + missing);
  }

  const std::string nul = dir.file("nul.ctl");
  kelvor::test::writeFile(nul, std::string("\"a\0b\" > 0;", 10));
  try {
    r.ctl.parseCTLFile(nul.c_str(), formulas);
    ADD_FAILURE();
  } catch (const vesk::exc::ParseExc& e) {
    EXPECT_EQ(e.getMsg(), "\\0 chars in string (line: 1)");
  }

  // The list is emptied first; a failed parse leaves it empty.
  const std::string good = dir.file("good.ctl");
  kelvor::test::writeFile(good, "EF p > 0;\nAG q < 1;\n");
  EXPECT_EQ(r.ctl.parseCTLFile(good.c_str(), formulas), 0);
  EXPECT_EQ(r.ctl.parseCTLFile(good.c_str(), formulas), 0);
  EXPECT_EQ(printed(formulas), (std::list<std::string>{"EF [p>0]", "AG [q<1]"}));
  const std::string bad = dir.file("bad.ctl");
  kelvor::test::writeFile(bad, "EF p > 0;\nAG q < 1\n");
  EXPECT_THROW(r.ctl.parseCTLFile(bad.c_str(), formulas), std::string);
  EXPECT_TRUE(formulas.empty());
}

TEST(CTLILReader, ReadsTenThousandFormulasInOrder) {
  kelvor::test::TempDir dir;
  std::string text;
  for (int i = 0; i < 10000; ++i) text += "EF p" + std::to_string(i) + " > " + std::to_string(i % 7) + ";\n";
  const std::string path = dir.file("many.ctl");
  kelvor::test::writeFile(path, text);
  Reader r;
  std::list<F> formulas;
  ASSERT_EQ(r.ctl.parseCTLFile(path.c_str(), formulas), 0);
  ASSERT_EQ(formulas.size(), 10000u);
  EXPECT_EQ(formulas.front().getRep()->toString(), "EF [p0>0]");
  EXPECT_EQ(std::next(formulas.begin(), 4321)->getRep()->toString(), "EF [p4321>2]");
  EXPECT_EQ(formulas.back().getRep()->toString(), "EF [p9999>3]");
}

namespace {

std::string repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

}  // namespace

// Chains of any length read in a parser stack of constant depth, and the
// trees they make are printed without recursion. The implications group to
// the right and the prefix operators nest, each level a parser state, up
// to the parser's 10000 states.
TEST(CTLILReader, LongChainsAndDeepNests) {
  constexpr int kTerms = 100000;
  Reader r;
  for (const char* op : {"|", "&&"}) {
    SCOPED_TRACE(op);
    const std::string shown = std::string(op) == "|" ? " | " : " & ";
    std::string text = "p0 > 0";
    std::string tree = repeat("[", kTerms - 1) + "p0>0";
    for (int i = 1; i < kTerms; ++i) {
      text += std::string(" ") + op + " p" + std::to_string(i) + " > 0";
      tree += shown + "p" + std::to_string(i) + ">0]";
    }
    EXPECT_EQ(r.one(text + ";"), tree);
  }
  std::string implications = repeat("p > 0 -> ", 4000) + "q > 0;";
  EXPECT_EQ(r.one(implications), repeat("[p>0 -> ", 4000) + "q>0" + std::string(4000, ']'));
  EXPECT_EQ(r.one(std::string(9000, '!') + "true;"), repeat("~ [", 9000) + "true" + std::string(9000, ']'));
  EXPECT_EQ(r.one(repeat("AG EF ", 3000) + "p > 0;"), repeat("AG [EF [", 3000) + "p>0" + std::string(6000, ']'));
  EXPECT_EQ(r.syntaxError(repeat("p > 0 -> ", 6000) + "q > 0;"), "CTL parse error in line 1 at token >\n");
  EXPECT_EQ(r.syntaxError(std::string(10000, '!') + "true;"), "CTL parse error in line 1 at token !\n");
}

// The pieces of an operand are joined in place; copying the text so far for
// each piece made an operand of 100000 pieces take minutes.
TEST(CTLILReader, OperandsOfManyPieces) {
  Reader r;
  std::string sum = "p0";
  std::string shown = "p0";
  for (int i = 1; i < 100; ++i) {
    sum += " + p" + std::to_string(i);
    shown = "(" + shown + " + p" + std::to_string(i) + ")";
  }
  EXPECT_EQ(r.one(sum + " >= 1;"), shown + ">=1");
  std::string longSum = "p0";
  for (int i = 1; i < 100000; ++i) longSum += " + p" + std::to_string(i);
  const F f = r.ctl.parseCTLStr(longSum + " >= 1;");
  EXPECT_EQ(f.getToken(), F::COMPARISON);
}

TEST(CTLILReader, CtrlCEndsAParseAndADirectoryIsNoFile) {
  Reader r;
  std::list<F> formulas;
  PROG_WAS_INTERRUPTED = true;
  EXPECT_THROW(r.ctl.parseManyCTLStr("p > 0; q > 0;", formulas), vesk::exc::InterruptExc);
  PROG_WAS_INTERRUPTED = false;
  EXPECT_TRUE(formulas.empty());
  EXPECT_EQ(r.one("/* the scanner starts anew */ p > 0;"), "p>0");

  kelvor::test::TempDir dir;
  try {
    r.ctl.parseCTLFile(dir.path().c_str(), formulas);
    ADD_FAILURE();
  } catch (const vesk::exc::ParseExc& e) {
    EXPECT_EQ(e.getMsg(), "CTL: input in flex scanner failed while reading " + dir.path().string() + "\n");
  }
  EXPECT_TRUE(formulas.empty());
  EXPECT_EQ(r.one("q > 0;"), "q>0");
}
