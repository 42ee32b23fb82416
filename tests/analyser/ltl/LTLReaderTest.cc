// The LTL reader: formulas, free variables, constants, interval atoms and
// the verbose syntax errors.
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "analyser/ltl/LTLFormula.h"
#include "analyser/ltl/LTLLabel.h"
#include "analyser/ltl/LTLParser.h"
#include "analyser/ltl/LTLTransformations.h"
#include "common/exc/Interrupt.h"
#include "common/formula/ILFormula.h"
#include "support/TemporalFormulas.h"

using vesk::il::ILFormula;
using F = kelvor::ltl::LTLFormula<ILFormula>;

namespace {

using namespace kelvor::test;

// Tells the shared FormulaReader how this language is read: the suffix for its files and the call
// that parses one into a list.
struct LtlFiles {
  static constexpr const char* kSuffix = ".ltl";
  static int read(vesk::functions::BisonFunctionParser& parser, const std::string& path, std::list<F>& formulas) {
    return kelvor::ltl_il::LTLParser(parser).parseLTLFile(path, formulas);
  }
};
using Reader = FormulaReader<F, LtlFiles>;
const auto syntaxError = Reader::syntaxError;

}  // namespace

// One text covers the kinds of formulas and their precedence. Printed texts are checked where they
// show the structure; for the rest an iterator walks the list in step with the text.
TEST(LTLReader, FormulasOfEveryKind) {
  Reader r;
  std::list<F> fs = r.read(
      "P =? [ F [0, 10] p1 > 3 ]\n"
      "P >= 0.9 [ G p1 <= 5 ];\n"
      "S =? [ p1 = 0 ] S [0.1, 0.2] [ DEADLOCK ];\n"
      "P =? [ X [0, oo] p1 > 3 U p2 > 0 ] { p3 != 1 };\n"
      "P =? [ F p1 > 0 | p2 > 0 ]; P =? [ F p1 > 0 -> p2 > 0 ];\n"
      "2 <= p <= 5; 2 <= p; 3 < $x; $y >= p1 + 1;\n"
      "!p1 > 0 & [p2 > 0 <-> p3 > 0] <- p4 > 0\n");
  std::vector<std::string> texts;
  for (const F& f : fs) texts.push_back(str(f));
  // Twelve formulas although some lack a semicolon: the first is followed by just a line break,
  // and the two steady-state formulas on the third line by a blank or nothing at all.
  ASSERT_EQ(texts.size(), 12u);
  EXPECT_EQ(texts[0], "P =? [ F [0,10] [p1 > 3]]");
  EXPECT_EQ(texts[1], "P >= 0.9 [ G [p1 <= 5]]");
  EXPECT_EQ(texts[2], "S =? [p1 = 0]");
  EXPECT_EQ(texts[3], "S [DEADLOCK]");
  // The first 26 characters end right before the U, enough to show that X takes p1 > 3 alone and
  // not the whole until.
  EXPECT_EQ(texts[4].substr(0, 26), "P =? [[ X [0,oo] [p1 > 3] ");  // (X p1 > 3) U p2 > 0
  EXPECT_EQ(fs.front().getToken(), F::PROB_QUERY);
  auto it = fs.begin();
  std::advance(it, 3);
  // The printed text of S [0.1, 0.2] omits the interval, so the tree is asked for it.
  EXPECT_EQ(downOf(*it).getToken(), F::INTERVAL);
  ++it;
  EXPECT_EQ(it->getToken(), F::FILTER);
  // Three steps down lead from the filter through the probability query and the until to the next
  // operator, whose bound oo is computed as infinity.
  EXPECT_EQ(label(downOf(downOf(downOf(*it)))).computeUpperTimeBound(), HUGE_VAL);
  ++it;  // F binds looser than |
  EXPECT_EQ(downOf(*it).getToken(), F::FINALLY);
  ++it;  // and tighter than ->
  EXPECT_EQ(downOf(*it).getToken(), F::IMP);
  ++it;
  ASSERT_EQ(it->getToken(), F::ATOM);
  // Atoms hold half-open integer intervals, so the inclusive upper bound 5 is stored as 6.
  EXPECT_EQ(str(*it), "2<=p<6");
  ++it;
  EXPECT_EQ(it->getToken(), F::LE);  // 2 <= p: a comparison leaf
  ++it;
  // The variable goes to the left whatever side it was written on, and the comparison is mirrored
  // with it: 3 < $x becomes $x > 3. In the next formula it is on the left already and GE stays.
  ASSERT_EQ(it->getToken(), F::VAR_COMPARISON);  // 3 < $x: $x above 3
  EXPECT_EQ(rightOf(*it).getToken(), F::GT);
  EXPECT_EQ(downOf(*it).getToken(), F::VARIABLE);
  ++it;
  EXPECT_EQ(rightOf(*it).getToken(), F::GE);
  ++it;
  // The reverse implication binds loosest, so it is the root above the conjunction, and square
  // brackets group the equivalence inside.
  EXPECT_EQ(it->getToken(), F::RIMP);
}

// Numbers are given in order of first appearance: x gets 0, y gets 1, and z gets 2 in the second
// text, where y is met again and keeps its 1.
TEST(LTLReader, FreeVariablesKeepTheirNumbersAcrossFiles) {
  Reader r;
  F a = r.first("$x < 3 & $y > 1 & $x > 0");
  F b = r.first("$y = 2 | $z = 0");
  // Conjunctions order their operands by node; look the variables up by name.
  std::map<std::string, unsigned> ids;
  // A std::function, because the lambda has to call itself for the operands.
  std::function<void(const F&)> collect = [&](const F& f) {
    if (f.getToken() == F::VARIABLE) {
      const ILFormula atom = downOf(f).getAtomic();
      // emplace does not overwrite, so the first number seen for a name stays and the next line
      // compares later occurrences with it.
      ids.emplace(atom.getName(), atom.getVal());
      EXPECT_EQ(ids[atom.getName()], atom.getVal());
      return;
    }
    if (f.getRep()->getDown() != nullptr) collect(downOf(f));
    if (f.getRep()->getRight() != nullptr) collect(rightOf(f));
  };
  collect(a);
  collect(b);
  EXPECT_EQ(ids, (std::map<std::string, unsigned>{{"x", 0}, {"y", 1}, {"z", 2}}));
  // Asking for a known name returns its number and does not hand out a new one.
  EXPECT_EQ(kelvor::ltl::generateVariableId("y"), 1u);
}

// Constants are usable in the formulas that follow them in the same text, here N = 2 * 3 = 6 in
// the first interval.
TEST(LTLReader, ConstantsAndIntervalAtoms) {
  Reader r;
  std::list<F> fs = r.read(
      "const int N := 2 * 3; const int M; const double D := 1.5; const string S2 := p9;\n"
      "N <= p < N + 1; 5 > p >= 2; 2 < p < 5;\n");
  ASSERT_EQ(fs.size(), 3u);
  EXPECT_EQ(r.registry.lookUpFunction("N")->function()->getValue(), 6);
  // A constant declared without a value parses without error but is not registered.
  EXPECT_EQ(r.registry.lookUpFunction("M"), nullptr);
  EXPECT_EQ(r.registry.lookUpFunction("D")->function()->getValue(), 1.5);
  std::vector<std::string> texts;
  for (const F& f : fs) texts.push_back(str(f));
  // Intervals come out as lower bound included, upper excluded: 6 <= p < 7 stays, 5 > p >= 2 is
  // turned round, and the strict 2 < p becomes 3 <= p.
  EXPECT_EQ(texts, (std::vector<std::string>{"6<=p<7", "2<=p<5", "3<=p<5"}));
  // Equality has no direction, and 2 < p > 1 has two lower bounds, so neither gives an interval.
  for (const char* text : {"2 = p = 5", "2 < p > 1"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(syntaxError(text),
              "an interval needs two comparisons of one direction (< or <=, > or >=)\n"
              "LTL parse error on the line 1 near <  > ");
  }
}

TEST(LTLReader, TenThousandFormulas) {
  Reader r;
  std::string text;
  for (int i = 0; i < 10000; ++i) text += "P =? [ F p" + std::to_string(i) + " > 0 ];\n";
  std::list<F> fs = r.read(text);
  // The list keeps the order of the text, so its last element is the formula on p9999.
  ASSERT_EQ(fs.size(), 10000u);
  EXPECT_EQ(str(fs.back()), "P =? [ F [p9999 > 0]]");
}

TEST(LTLReader, SyntaxErrors) {
  struct Case {
    std::string text;
    std::string message;
    int line;
  };
  const Case cases[] = {
      {"", "syntax error, unexpected $end", 1},
      {"true;;", "syntax error, unexpected ';'", 1},
      {"const true", "syntax error, unexpected ID__TRUE, expecting ID_TYPE_INT or ID_TYPE_DOUBLE or ID_TYPE_STRING", 1},
      {"$ true", "syntax error, unexpected ID__TRUE, expecting ID_STRING", 1},
      {"p1 > 0 && p2 > 0", "syntax error, unexpected ID_AND", 1},
      {"p1 > 0 & & p2 > 0", "syntax error, unexpected ID_AND", 1},
      {"P =? [ p1 > 0 U p2 > 0 U p3 > 0 ]", "syntax error, unexpected ID_UNTIL", 1},
      {"\n\nP =? [ F U ]", "syntax error, unexpected ID_UNTIL", 3},
      {"f(a, b) > 0", "syntax error, unexpected ID_COMMA", 1},
      {"X p > 0", "syntax error, unexpected ID_NEXT", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The list of expected tokens may follow the message but is not compared, so a grammar change
    // that just lengthens it does not fail here. The message is quoted because a bare $end would
    // be read as an anchor.
    EXPECT_TRUE(std::regex_search(
        syntaxError(c.text), std::regex("^" + quoted(c.message) + "(, expecting [^\n]*)?LTL parse error on the line " +
                                        std::to_string(c.line) + " near < ")));
  }
  // The whole text once, without a pattern: the two parts join with no separator, and the place
  // after "near" is empty at the end of the input.
  EXPECT_EQ(syntaxError(""), "syntax error, unexpected $endLTL parse error on the line 1 near <  > ");
  // Token texts are data, never formats.
  EXPECT_TRUE(
      std::regex_search(syntaxError("P \"%s%n\""), std::regex("LTL parse error on the line 1 near < %s%n > $")));
  // Single capitals are keywords; quoted they are names, and bare the error
  // says so.
  EXPECT_TRUE(std::regex_search(syntaxError("P =? [ F R > 0 ]"),
                                std::regex("near < R >  \\(R is a keyword: a name spelled so is written in double "
                                           "quotes, \"R\"\\)$")));
  Reader r;
  // The quotes belong to the notation and not to the name, so they are not printed.
  EXPECT_EQ(str(r.first("\"X\" > 0")), "X > 0");
}

TEST(LTLReader, UnusableBoundsAreRefusedAndReleased) { expectUnusableBoundsRefused<Reader>("LTL"); }

TEST(LTLReader, ProbabilitiesOutsideTheUnitIntervalAreRefused) {
  expectProbabilitiesOutsideTheUnitIntervalRefused<Reader>("LTL");
}

// Failures end in two ways: an unterminated string or a bad interval ends the process with code 1,
// while a file that cannot be opened throws. EXPECT_EXIT runs its statement in a child process, so
// the test program survives the exit.
TEST(LTLReader, FailuresWhileReading) {
  EXPECT_EXIT(Reader().readMerged("p1 > 0;\n\"unterminated\n"), testing::ExitedWithCode(1),
              "^Error when parsing LTL File: .*\\.ltl at line 2 reason:\nunterminated string \\(line: 2\\)$");
  // The middle of an interval has to be a plain name; a sum there is refused.
  EXPECT_EXIT(Reader().readMerged("2 <= p + 1 <= 5"), testing::ExitedWithCode(1),
              "^Error when parsing LTL File: .* at line 1 reason:\n");
  Reader r;
  std::list<F> none;
  try {
    kelvor::ltl_il::LTLParser(r.parser).parseLTLFile(r.dir.file("missing.ltl"), none);
    FAIL();
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "Could not open the file " + r.dir.file("missing.ltl"));
  }
  // A string with several formulas yields the first one.
  EXPECT_EQ(str(kelvor::ltl_il::LTLParser(r.parser).parseLTLStr("DEADLOCK; true")), "DEADLOCK");
}

namespace {

std::string repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

}  // namespace

// Chains of any length read in a parser stack of constant depth, and their
// trees are printed and normalised without recursion; negations and path
// operators nest, each a parser state. A function text grows in place.
TEST(LTLReader, LongChainsAndDeepNests) {
  constexpr int kTerms = 100000;
  Reader r;
  for (const char* op : {"|", "&", "->"}) {
    SCOPED_TRACE(op);
    std::string text = "p0 > 0";
    // Chains nest to the left, so all opening brackets come first and each further term closes
    // one. Three terms give "[[p0 > 0 | p1 > 0] | p2 > 0]".
    std::string tree = repeat("[", kTerms - 1) + "p0 > 0";
    for (int i = 1; i < kTerms; ++i) {
      const std::string p = "p" + std::to_string(i);
      text += std::string(" ") + op + " " + p + " > 0";
      tree += std::string(" ") + op + " " + p + " > 0]";
    }
    const F f = r.first(text + ";");
    EXPECT_EQ(str(f), tree);
    // Implication is not commutative, so the reordered text built below does not apply to it.
    if (std::string(op) == "->") continue;
    // The leaves stay, each level is new: commutative operands are ordered
    // by creation, so every rebuilt level puts its leaf first.
    std::string normal;
    // With four terms the result is "[p3 > 0 | [p2 > 0 | [p0 > 0 | p1 > 0]]]". The innermost pair
    // keeps its order since both are leaves and p0 is the older; its own bracket and kTerms - 2 =
    // 2 more close the text.
    for (int i = kTerms - 1; i >= 2; --i) normal += "[p" + std::to_string(i) + " > 0 " + op + " ";
    normal += std::string("[p0 > 0 ") + op + " p1 > 0]" + std::string(kTerms - 2, ']');
    EXPECT_EQ(str(kelvor::ltl::normalize(f)), normal);
  }
  const F negations = r.first(std::string(9000, '!') + "p > 0;");
  EXPECT_EQ(str(negations), repeat("~ [", 9000) + "p > 0" + std::string(9000, ']'));
  // 9000 is even, so the negations cancel in pairs and the bare comparison is left.
  EXPECT_EQ(str(kelvor::ltl::simplify(negations)), "p > 0");
  const F always = r.first("P =? [ " + repeat("G ", 4000) + "p > 0 ];");
  // One closing bracket more than there are G operators, for the one opened by P.
  EXPECT_EQ(str(always), "P =? [" + repeat(" G [", 4000) + "p > 0" + std::string(4001, ']'));
  EXPECT_NO_THROW(kelvor::ltl::normalize(always).getRep()->checkIntegrity());

  std::string sum = "p0";
  for (int i = 1; i < 100; ++i) sum += " + p" + std::to_string(i);
  // The expected text comes from parsing the same sum directly as a function, so the test does not
  // depend on how sums are printed. The parsed function belongs to the caller, hence the
  // unique_ptr.
  EXPECT_EQ(
      str(r.first(sum + " > 0;")),
      std::unique_ptr<vesk::functions::Function>(vesk::functions::parseFunctionString(r.parser, sum))->toString() +
          " > 0");
  // The function text grows to 100000 names, and from here on just the root is checked.
  for (int i = 100; i < kTerms; ++i) sum += " * p" + std::to_string(i);
  EXPECT_EQ(r.first(sum + " > 0;").getToken(), F::GT);
}

TEST(LTLReader, CtrlCEndsAParseAndADirectoryIsNoFile) {
  Reader r;
  // The flag is a global that the parser looks at while reading. It has to be reset below, or
  // later reads would be interrupted too.
  PROG_WAS_INTERRUPTED = true;
  EXPECT_THROW(r.read("p > 0; q > 0;"), vesk::exc::InterruptExc);
  PROG_WAS_INTERRUPTED = false;
  // The aborted read stopped inside its text; the same reader must not carry the rest over into
  // this one.
  EXPECT_EQ(str(r.first("/* the scanner starts anew */ p > 0;")), "p > 0");
  std::list<F> formulas;
  // EXPECT_EXIT matches standard error alone, so the child first redirects standard output there.
  // With both ends of the pattern anchored, further output would fail the test.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        kelvor::ltl_il::LTLParser(r.parser).parseLTLFile(r.dir.path().string(), formulas);
      },
      testing::ExitedWithCode(1),
      "^Error when parsing LTL File: " + quoted(r.dir.path().string()) +
          " at line 1 reason:\nLTL: input in flex scanner failed\n$");
}
