// The interval state-formula reader: trees compared through the printer,
// atoms, interval bounds and every error with its exit or exception.
#include <gtest/gtest.h>

#include <string>

#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"
#include "common/formula/reader/ILParser.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "support/TempDir.h"

namespace {

// Bundles what a parse needs. Members are constructed in the order of their declaration and each
// takes the one before it, so the order registry, builder, parser, il must stay.
struct Reader {
  vesk::functions::FunctionRegistry registry;
  vesk::functions::SIMFunctionBuilder builder{registry};
  vesk::functions::BisonFunctionParser parser{builder};
  vesk::il::ILParser il{parser};

  std::string read(const std::string& text) { return il.parseILStr(text.c_str()).getRep()->toString(); }
};

struct Case {
  const char* text;
  const char* expected;
};

}  // namespace

TEST(ILReader, BuildsTreesWithTheirBinding) {
  // Square brackets group formulas. A comparison that starts with the number is mirrored, so "5 >
  // p" becomes "p < 5", and a single "=" reads as "==". The pieces of an atom are joined and
  // evaluated: "p 1 > 2 - 1" gives "p1 > 1". A name may begin with a keyword, as truex does.
  const Case cases[] = {
      {"p1 >= 3 && [p2 < 1 || p3 = 0]", "p1 >= 3 && (p2 < 1 || p3 == 0)"},
      {"3 <= p", "p >= 3"},
      {"5 > p", "p < 5"},
      {"2 == p", "p == 2"},
      {"p != 1", "p != 1"},
      {"p 1 > 2 - 1", "p1 > 1"},
      // every binary operator groups to the left
      {"a > 0 -> b > 0 -> c > 0", "((a > 0 -> b > 0) -> c > 0)"},
      {"a > 0 -> b > 0 <- c > 0", "(a > 0 -> (b > 0 <- c > 0))"},
      {"a > 0 <-> b > 0 <- c > 0", "((a > 0 <-> b > 0) <- c > 0)"},
      {"a > 0 || b > 0 | c > 0", "((a > 0 || b > 0) || c > 0)"},
      {"a > 0 | b > 0 & c > 0", "(a > 0 || b > 0 && c > 0)"},
      {"! a > 0 && b > 0", "! (a > 0) && b > 0"},
      {"~ [a > 0 && b > 0]", "! (a > 0 && b > 0)"},
      {"TRUE || False", "(true || false)"},
      {"truex > 1 /* c\n */ // note", "truex > 1"},
  };
  for (const Case& c : cases) {
    // A fresh reader for each case, so nothing registered or scanned in one can influence another.
    Reader r;
    EXPECT_EQ(r.read(c.text), c.expected) << c.text;
  }
}

TEST(ILReader, IntervalAtomsHonourTheirComparisons) {
  // Intervals are kept with an included lower and an excluded upper bound, so a strict lower or a
  // non-strict upper comparison is shifted by one: "2 < p <= 5" becomes 3<=p<6. Descending forms
  // are mirrored first, so "5 > p > 2" becomes 3<=p<5.
  const Case cases[] = {
      {"0 <= p <= 5", "0<=p<6"},
      {"2 <= p < 5", "2<=p<5"},
      {"2 < p <= 5", "3<=p<6"},
      {"5 >= p >= 2", "2<=p<6"},
      {"5 > p > 2", "3<=p<5"},
      {"1 <= p < oo", "1<=p<oo"},
      // The set printer's unbounded interval: no bound, not the largest int.
      {"1<=p<\\infty", "1<=p<oo"},
      {"\\infty > p >= 4", "4<=p<oo"},
  };
  for (const Case& c : cases) {
    Reader r;
    EXPECT_EQ(r.read(c.text), c.expected) << c.text;
  }
}

TEST(ILReader, ConstantsOfTheRegistry) {
  Reader r;
  // Registration has to precede the read, so that N is taken as the constant 7 and not as the name
  // of a place. An expression over it is evaluated as well: N * 2 gives the bound 14.
  r.registry.registerFunction("N", r.builder.createConstantFunction(7));
  EXPECT_EQ(r.read("p >= N"), "p >= 7");
  EXPECT_EQ(r.read("N <= p < N * 2"), "7<=p<14");
}

TEST(ILReader, RefusedAtomsEndTheRun) {
  // The parser ends the process here, so each check runs in a child process, and the pattern is
  // matched against what that child writes to standard error.
  EXPECT_EXIT(Reader().read("3 <= 4"), testing::ExitedWithCode(1), "^no valid interval logic expression\n$");
  // the atom is built once the next token (here the end) has been read
  EXPECT_EXIT(Reader().read("2 == p == 5"), testing::ExitedWithCode(1),
              "^an interval needs two comparisons of <, <= or of >, >=\nIL parse error in line 1 near  \n$");
  // The "&&" after the atom has already been read when the interval is refused, so the message
  // names it instead of a part of the atom.
  EXPECT_EXIT(Reader().read("2 <= p >= 5 && q > 1"), testing::ExitedWithCode(1),
              "^an interval needs two comparisons of <, <= or of >, >=\nIL parse error in line 1 near && \n$");
  // This pattern is not anchored at the start and so fixes just the final line of the message.
  EXPECT_EXIT(Reader().read("2 != p < 5"), testing::ExitedWithCode(1), "IL parse error in line 1 near  \n$");
  // q is not registered, so it is a place and cannot serve as a bound.
  EXPECT_EXIT(Reader().read("q <= p < 5"), testing::ExitedWithCode(1),
              "^the bounds of an interval must be constant\nIL parse error in line 1 near  \n$");
  // The term evaluates to -1, which is refused and not wrapped around to a large unsigned number.
  EXPECT_EXIT(Reader().read("p > 0 - 1"), testing::ExitedWithCode(1),
              "^negative or undefined value in a comparison\nIL parse error in line 1 near  \n$");
}

TEST(ILReader, SyntaxErrorsEndTheRun) {
  // The expected texts are regular expressions, so a bracket or backslash meant literally is
  // escaped: four backslashes in the source match one in the output. A quoted name is reported
  // without its quotes.
  const Case cases[] = {
      {"p > 1 &&\nq", "^syntax errorIL parse error in line 2 near  \n$"},
      {"", "^syntax errorIL parse error in line 1 near  \n$"},
      {"p > 1 ]", "^syntax errorIL parse error in line 1 near ] \n$"},
      {"p > 1 (", "^syntax errorIL parse error in line 1 near \\( \n$"},
      {"\"p\" > 1", "^syntax errorIL parse error in line 1 near p \n$"},
      {"p \\in 3", "^syntax errorIL parse error in line 1 near \\\\in \n$"},
  };
  for (const Case& c : cases) EXPECT_EXIT(Reader().read(c.text), testing::ExitedWithCode(1), c.expected) << c.text;
  // Each open bracket takes room on the parser stack, which is exhausted before the atom is
  // reached.
  const std::string deep = std::string(20000, '[') + "p > 0" + std::string(20000, ']');
  EXPECT_EXIT(Reader().read(deep), testing::ExitedWithCode(1),
              "^memory exhaustedIL parse error in line 1 near \\[ \n$");
}

TEST(ILReader, ScannerAndFileErrorsRaise) {
  const Case cases[] = {
      {"\"\" > 1", "empty string (line: 1)"},
      {"p > 1 &&\n\"q\n", "unterminated string (line: 2)"},
      {"\"q", "EOF in string (line: 1)"},
      {"/* p > 1", "EOF in comment (line: 1)"},
  };
  // One reader serves all cases, because these errors are exceptions and leave the process
  // running.
  Reader r;
  for (const Case& c : cases) {
    try {
      r.read(c.text);
      ADD_FAILURE() << c.text;
    } catch (const vesk::exc::ParseExc& e) {
      EXPECT_EQ(e.getMsg(), c.expected);
    }
    // Succeeds only if the failed scan left neither an open string nor an open comment behind.
    EXPECT_EQ(r.read("p > 1"), "p > 1");
  }
  // These texts get past the scanner but fail when the atom is interpreted, which raises an
  // exception where the refusals tested above end the process.
  EXPECT_THROW(r.read("p > 3 +"), vesk::exc::Exc);
  EXPECT_THROW(r.read("1 <= 3 < 5"), vesk::exc::Exc);
  // round brackets belong to the texts of atoms, where "(p2" is no function
  EXPECT_THROW(r.read("p1 >= 3 && (p2 < 1 || p3 = 0)"), vesk::exc::Exc);

  kelvor::test::TempDir dir;
  const std::string missing = dir.file("missing.il");
  try {
    r.il.parseILFile(missing.c_str());
    ADD_FAILURE();
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "Could not open the file " + missing);
  }
  const std::string good = dir.file("good.il");
  // The comment and the line breaks between the parts of the formula count as blank space.
  kelvor::test::writeFile(good, "// a state\np >= 2\n&& q < 1\n");
  EXPECT_EQ(r.il.parseILFile(good.c_str()).getRep()->toString(), "p >= 2 && q < 1");
}

// Chains of any length read in a parser stack of constant depth and print
// without recursion; negations nest, each a parser state.
TEST(ILReader, LongChainsAndDeepNests) {
  constexpr int kTerms = 100000;
  Reader r;
  // The operator as written, the operator as printed, and whether the printer brackets each
  // application. A conjunction prints without brackets, so its expected text is a flat list.
  struct Chain {
    const char* op;
    const char* shown;
    bool brackets;
  };
  for (const Chain& c : {Chain{"|", " || ", true}, Chain{"&", " && ", false}, Chain{"->", " -> ", true}}) {
    SCOPED_TRACE(c.op);
    std::string text = "p0 >= 1";
    std::string tree = "p0 >= 1";
    for (int i = 1; i < kTerms; ++i) {
      const std::string p = "p" + std::to_string(i);
      text += std::string(" ") + c.op + " " + p + " >= 1";
      // With left grouping, each new term closes one bracket. The matching opening ones all stand
      // in front and are added after the loop.
      tree += c.shown + p + " >= 1" + (c.brackets ? ")" : "");
    }
    if (c.brackets) tree = std::string(kTerms - 1, '(') + tree;
    EXPECT_EQ(r.read(text), tree);
  }
  std::string negations;
  for (int i = 0; i < 9000; ++i) negations += "! (";
  // The expected text closes all 9000 brackets at its end, since each negation encloses the whole
  // rest.
  EXPECT_EQ(r.read(std::string(9000, '!') + "p > 1"), negations + "p > 1" + std::string(9000, ')'));
  // The pieces of a term are joined in place.
  std::string sum = "1";
  // 999 additions to the initial 1 make the expected 1000.
  for (int i = 1; i < 1000; ++i) sum += " + 1";
  EXPECT_EQ(r.read("p >= " + sum), "p >= 1000");
}

TEST(ILReader, CtrlCEndsAParseAndADirectoryIsNoFile) {
  Reader r;
  // The parse has to notice the global flag and raise. The flag is cleared afterwards so that the
  // following reads run normally.
  PROG_WAS_INTERRUPTED = true;
  EXPECT_THROW(r.read("p > 1 && q > 1"), vesk::exc::InterruptExc);
  PROG_WAS_INTERRUPTED = false;
  EXPECT_EQ(r.read("/* the scanner starts anew */ p > 1"), "p > 1");
  kelvor::test::TempDir dir;
  try {
    // Opening a directory succeeds and reading it fails, so the scanner's error is expected here,
    // not the one for a file that cannot be opened.
    r.il.parseILFile(dir.path().c_str());
    ADD_FAILURE();
  } catch (const vesk::exc::ParseExc& e) {
    EXPECT_EQ(e.getMsg(), "IL: input in flex scanner failed while reading " + dir.path().string() + "\n");
  }
  // The same reader must accept a string again after its file input failed.
  EXPECT_EQ(r.read("q > 1"), "q > 1");
}
