// The CSL reader: formulas of every kind from files, constants, reward
// names, interval atoms, and the messages of rejected input.
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "analyser/csl/CSLFormula.h"
#include "analyser/csl/CSLLabel.h"
#include "analyser/csl/CSLParser.h"
#include "analyser/csl/CSLTransformations.h"
#include "common/exc/Interrupt.h"
#include "common/formula/ILFormula.h"
#include "support/TemporalFormulas.h"

using vesk::il::ILFormula;
using F = kelvor::csl::CSLFormula<ILFormula>;

namespace {

using namespace kelvor::test;

// Tells the generic FormulaReader how to handle CSL: the suffix of the files it writes and the
// call that reads one. A fresh CSLParser is made for each read, while the function parser comes
// from the caller.
struct CslFiles {
  static constexpr const char* kSuffix = ".csl";
  static int read(vesk::functions::BisonFunctionParser& parser, const std::string& path, std::list<F>& formulas) {
    return kelvor::csl::CSLParser(&parser).parseCSLFile(path, formulas);
  }
};
using Reader = FormulaReader<F, CslFiles>;
const auto syntaxError = Reader::syntaxError;

}  // namespace

TEST(CSLReader, QueriesAndBoundsOfEveryKind) {
  Reader r;
  // Formulas may be separated by a semicolon or by nothing but blanks, as in the first line, and
  // the last one needs no terminator. The text yields 18 formulas, which the indices below count
  // from zero.
  std::list<F> fs = r.read(
      "P=? [ F p1 > 0 ] P>=0.9 [ p1 > 0 U [0,10] p2 > 0 ];\n"
      "P =? [ F true ];\n"
      "S=? [ p1 = 1 ]; S <= 0.5 [ p1 != 0 ];\n"
      "P{\"heat\"}=? [ F [0,10][1, 2] p1 > 0 ];\n"
      "P{\"heat\"} > 0.2 [ X [0,5] p1 > 0 ];\n"
      "Q{\"heat\"} [0.1, 0.9] [ p1 > 0 U [0,oo][0,\\infty] p2 > 0 ];\n"
      "R{\"heat\"}=? [ S ]; R{\"heat\"} < 3 [ C <= 10 ]; R{\"heat\"}=? [ I = 2.5 ]; R{\"heat\"}=? [ F p1 = 0 ];\n"
      "P < 0.1 [ G [1,2] !DEADLOCK ] & S >= 0 [ true ];\n"
      "P=? [ X p1 > 0 ]; P=? [ G p1 > 0 ]; P=? [ X [0,1] p1 > 0 ]; P=? [ p1 > 0 U p2 > 0 ];\n"
      "P=? [ F p1 > 0 ] { p2 > 0 }\n");
  std::vector<std::string> texts;
  std::vector<int> tokens;
  for (const F& f : fs) {
    texts.push_back(str(f));
    tokens.push_back(f.getToken());
  }
  // The tokens follow the order of the input. The conjunction of two bounds is a single formula,
  // at index 12, and the filter comes last, at index 17.
  const std::vector<int> expected = {
      F::PROB_QUERY,        F::PROB_BOUND,        F::PROB_QUERY, F::STEADY_QUERY, F::STEADY_BOUND,
      F::PROB_REWARD_QUERY, F::PROB_REWARD_BOUND, F::QUANTILE,   F::REWARD_QUERY, F::REWARD_BOUND,
      F::REWARD_QUERY,      F::REWARD_QUERY,      F::AND,        F::PROB_QUERY,   F::PROB_QUERY,
      F::PROB_QUERY,        F::PROB_QUERY,        F::FILTER};
  EXPECT_EQ(tokens, expected);
  EXPECT_EQ(texts[0], "P =? [ F [p1>0]]");
  EXPECT_EQ(texts[1], "P >=0.9[ [p1>0 U [0,10] p2>0]]");
  EXPECT_EQ(texts[3], "S =? [p1=1]");
  EXPECT_EQ(texts[4], "S <=0.5[p1!=0]");
  EXPECT_EQ(texts[5], "P{\"heat\"}=? [  F [0,10][1,2] [p1>0]]");
  EXPECT_EQ(texts[9], "R{\"heat\"} <3[C<=10]");
  EXPECT_EQ(texts[10], "R{\"heat\"}=? [I=2.5]");
  EXPECT_EQ(texts[17], "P =? [ F [p1>0]]{p2>0}");

  auto it = fs.begin();
  std::advance(it, 6);  // X within [0,5] of a reward probability: rewards 0 and -1
  // A bound keeps its comparison leaf as the left child and the path formula as the right one.
  const F next = rightOf(*it);
  // Only a time interval was written, yet inside a reward probability the operator gets the token
  // with time and reward bounds, and the reader supplies the rewards itself.
  EXPECT_EQ(next.getToken(), F::NEXT_TR);
  EXPECT_DOUBLE_EQ(label(next).computeLowerRewardBound(), 0);
  EXPECT_DOUBLE_EQ(label(next).computeUpperRewardBound(), -1);
  ++it;  // the quantile: an interval bound, infinite upper bounds
  EXPECT_EQ(label(*it).getName(), "heat");
  EXPECT_EQ(downOf(*it).getToken(), F::INTERVAL);
  // The input spells infinity as oo in the time interval and as \infty in the reward interval;
  // both have to give the same value.
  EXPECT_EQ(label(rightOf(*it)).computeUpperTimeBound(), HUGE_VAL);
  EXPECT_EQ(label(rightOf(*it)).computeUpperRewardBound(), HUGE_VAL);
  ++it;
  // A query has no comparison leaf, so here the left child is the operand itself.
  EXPECT_EQ(downOf(*it).getToken(), F::STEADY_REWARD);
  // Four steps lead from index 8 to the conjunction at index 12. Its operands are ordered by node
  // creation, so they are compared as a set.
  std::advance(it, 4);
  const std::set<int> both = {downOf(*it).getToken(), rightOf(*it).getToken()};
  EXPECT_EQ(both, (std::set<int>{F::PROB_BOUND, F::STEADY_BOUND}));
}

TEST(CSLReader, ExpressionsConstantsAndRewardNames) {
  Reader r;
  std::list<F> fs = r.read(
      "const int N := 2.7; const double D; const string RS := heat;\n"
      "P>=0.5 [ F p1 >= N ]\n"
      "R{\"RS\"}=? [ S ]\n"
      "p1 + 2 * p2 >= p3 / (D - 1.5E-3)\n");
  // The constant definitions on the first line add no entries to the list.
  ASSERT_EQ(fs.size(), 3u);
  const auto* n = r.registry.lookUpFunction("N");
  ASSERT_NE(n, nullptr);
  // An integer constant drops the fraction of its value: 2.7 becomes 2.
  EXPECT_EQ(n->function()->getValue(), 2);
  // A constant declared without a value is not registered as a function, yet the last formula may
  // still use its name.
  EXPECT_EQ(r.registry.lookUpFunction("D"), nullptr);
  auto it = fs.begin();
  ++it;
  // The name in quotes is looked up among the string constants first: RS stands for heat, so the
  // label carries heat.
  EXPECT_EQ(label(*it).getName(), "heat");
  ++it;
  ASSERT_EQ(it->getToken(), F::COMPARISON);
  const F leaf = downOf(*it);
  EXPECT_EQ(leaf.getToken(), F::GE);
  // The expected text comes from parsing the right-hand side on its own, so the test does not
  // depend on how expressions are printed. The caller owns the parsed function. In the comparison
  // leaf that side sits in the slot of the upper time bound.
  std::unique_ptr<vesk::functions::Function> text(vesk::functions::parseFunctionString(r.parser, "p3/(D-1.5E-3)"));
  EXPECT_EQ(label(leaf).getUpperTimeBound()->toString(), text->toString());
}

// An interval atom honours both of its comparisons.
TEST(CSLReader, IntervalAtomsHonourTheirOperators) {
  Reader r;
  struct Case {
    std::string text;
    uint32_t lower, upper;
  };
  // Bounds are stored half-open over whole numbers, so a strict lower and an inclusive upper
  // comparison each add one: 2 < p <= 5 becomes 3 and 6. An upper bound that does not fit is cut
  // to 4294967295, as for 1e12, and 4294967294 plus one just reaches that value.
  const Case cases[] = {
      {"2 <= p < 5", 2, 5},
      {"2 < p <= 5", 3, 6},
      {"2 <= p <= 5", 2, 6},
      {"2 < p < 5", 3, 5},
      {"5 >= p >= 2", 2, 6},
      {"5 > p > 2", 3, 5},
      {"5 >= p > 2", 3, 6},
      {"5 > p >= 2", 2, 5},
      {"0 <= p < 1e12", 0, 4294967295u},
      {"1 <= p <= 4294967294.0", 1, 4294967295u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    F f = r.first(c.text);
    ASSERT_EQ(f.getToken(), F::ATOM);
    const ILFormula a = f.getAtomic();
    EXPECT_EQ(a.getName(), "p");
    EXPECT_EQ(a.getInterval().lower, c.lower);
    EXPECT_EQ(a.getInterval().upper, c.upper);
  }
  // The printed form reads back as the same interval.
  F printed = r.first(str(r.first("2 < p <= 5")));
  EXPECT_EQ(str(printed), "3<=p<6");
}

TEST(CSLReader, IntervalAtomsWithoutOneDirectionAreRejected) {
  // Each text leaves one side open or fixes no direction: in 2 <= p >= 1 both comparisons bound p
  // from below, in 5 > p < 7 both from above.
  for (const char* text : {"2 = p = 5", "2 <= p >= 1", "5 > p < 7", "2 != p != 5"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(syntaxError(text),
              "an interval needs two comparisons of one direction (< or <=, > or >=)\n"
              "CSL parse error on the line 1 near <  > ");
  }
}

TEST(CSLReader, TenThousandFormulas) {
  Reader r;
  std::string text;
  for (int i = 0; i < 10000; ++i) text += "P=? [ F p" + std::to_string(i) + " > 0 ];\n";
  std::list<F> fs = r.read(text);
  // The count together with the first and last formula shows that none is lost and that the order
  // of the input is kept.
  ASSERT_EQ(fs.size(), 10000u);
  EXPECT_EQ(str(fs.front()), "P =? [ F [p0>0]]");
  EXPECT_EQ(str(fs.back()), "P =? [ F [p9999>0]]");
}

TEST(CSLReader, SyntaxErrors) {
  struct Case {
    std::string text;
    std::string message;
  };
  // After true | false neither | nor & may follow without brackets, and a reward probability with
  // F needs a second interval. The accepted forms at the end of the test mark the other side of
  // these limits.
  const Case cases[] = {
      {"// nothing", "syntax error, unexpected $end"},
      {"R=? [ S ]", "syntax error, unexpected ID_REWARD_QUESTION"},
      {"R =? [ S ]", "syntax error, unexpected ID_QUESTION, expecting ID_BEGIN_REWARD_NAME"},
      {"true | false | true", "syntax error, unexpected ID_OR"},
      {"true | false & true", "syntax error, unexpected ID_AND"},
      {"P>=0.5 [ F true { true } ]", "syntax error, unexpected ID_BEGIN_FILTER, expecting ID_CLOSING_P"},
      {"P>=0.5 [ F p1 ]", "syntax error, unexpected ID_CLOSING_P, expecting ID_ADD or ID_MINUS or ID_CMP"},
      {"sqrt(p1) > 2", "syntax error, unexpected ID_SQRT"},
      {"3 <= p1 <= oo", "syntax error, unexpected ID_INFTY"},
      {"P{\"r\"}=? [ F [0,10] true ]", "syntax error, unexpected ID__TRUE, expecting ID_OPEN_P"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The message is escaped and anchored at the start, and the position text must follow it
    // directly, so a longer list of expected tokens fails too. The token named after "near" is
    // left open.
    EXPECT_TRUE(std::regex_search(syntaxError(c.text),
                                  std::regex("^" + quoted(c.message) + "CSL parse error on the line 1 near < ")));
  }
  // Accepted neighbours of the rejected forms.
  Reader r;
  EXPECT_EQ(r.read("[true | false] | true; true & false | true; P{\"r\"}=? [ F [0,10][0,1] true ]").size(), 0u + 3u);
}

TEST(CSLReader, UnusableBoundsAreRefusedAndReleased) { expectUnusableBoundsRefused<Reader>("CSL"); }

TEST(CSLReader, ProbabilitiesOutsideTheUnitIntervalAreRefused) {
  expectProbabilitiesOutsideTheUnitIntervalRefused<Reader>("CSL");
}

TEST(CSLReader, MessagesNameLineAndToken) {
  EXPECT_EQ(syntaxError("true;\n\ntrue ) \n"), "syntax error, unexpected ')'CSL parse error on the line 3 near < ) > ");
  // Token texts are data, never formats.
  EXPECT_EQ(syntaxError("P \"%s%n%d\""),
            "syntax error, unexpected ID_STRING, expecting ID_QUESTION or ID_BEGIN_REWARD_NAME or ID_CMP or ID_OPEN_P"
            "CSL parse error on the line 1 near < %s%n%d > ");
  // A name spelled like a keyword is a name when quoted, reward structure
  // names too; written bare, the error says so.
  const std::string hint = " (R is a keyword: a name spelled so is written in double quotes, \"R\")";
  // The parser takes R as a keyword and fails only at the comparison after it. The position names
  // that later token, while the hint names the keyword.
  EXPECT_EQ(syntaxError("P=? [ F R > 0 ]"),
            "syntax error, unexpected ID_CMP, expecting ID_BEGIN_REWARD_NAMECSL parse error on the line 1 near < > > " +
                hint);
  // S > 0 is a valid start of a steady-state bound, so the error shows up only at the closing
  // bracket, yet the hint still goes back to S.
  EXPECT_EQ(syntaxError("P=? [ F S > 0 ]"),
            "syntax error, unexpected ID_CLOSING_P, expecting ID_OPEN_PCSL parse error on the line 1 near < ] >  (S is "
            "a keyword: a name spelled so is written in double quotes, \"S\")");
  {
    Reader r;
    EXPECT_EQ(str(r.first("P=? [ F \"R\" > 0 ]")), "P =? [ F [R>0]]");
    const F reward = r.first("R{\"I\"}=? [ S ]");
    EXPECT_EQ(label(reward).getName(), "I");
    EXPECT_EQ(label(r.first("R{\"S\"}<=2 [ C<=1 ]")).getName(), "S");
  }
  // These faults end the process with code 1 instead of throwing, so each of them has to run in
  // the child process of EXPECT_EXIT.
  EXPECT_EXIT(Reader().readMerged("true;\n\"\""), testing::ExitedWithCode(1),
              "^Error when parsing CSL File: .*f0\\.csl at line 2 reason:\nempty string \\(line: 2\\)$");
  EXPECT_EXIT(Reader().readMerged("3 <= p1 + 1 <= 5"), testing::ExitedWithCode(1),
              "^Error when parsing CSL File: .* at line 1 reason:\n");
  EXPECT_EXIT(Reader().readMerged("/* open"), testing::ExitedWithCode(1), "reason:\nEOF in comment \\(line: 1\\)$");
  // A place pattern that is no regular expression is a fault of its line.
  EXPECT_EXIT(Reader().readMerged("true;\nP=? [ F [0, sum(@{(}@)] true ]"), testing::ExitedWithCode(1),
              "^Error when parsing CSL File: .* at line 2 reason:\nUnmatched marking parenthesis");
  Reader r;
  std::list<F> none;
  kelvor::csl::CSLParser reader(&r.parser);
  // A file that cannot be opened throws, in contrast to the faults above, and leaves the process
  // running.
  EXPECT_THROW(reader.parseCSLFile(r.dir.file("missing.csl"), none), vesk::exc::Exc);
}

TEST(CSLReader, ReadsStrings) {
  Reader r;
  kelvor::csl::CSLParser reader(&r.parser);
  // Of the two formulas in the string only the first is returned.
  EXPECT_EQ(str(reader.parseCSLStr("S=? [ p > 1 ] P=? [ F true ]")), "S =? [p>1]");
  EXPECT_EQ(str(reader.parseCSLStr("DEADLOCK")), "DEADLOCK");
}

namespace {

std::string repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

}  // namespace

// Chains of any length read in a parser stack of constant depth, and their
// trees are printed and normalised without recursion; negations nest, each
// a parser state. An expression grows in place, not by copying.
TEST(CSLReader, LongChainsAndDeepNests) {
  constexpr int kTerms = 100000;
  Reader r;
  std::string conjunction = "p0 > 0";
  std::string conjunctionTree = "p0>0";
  std::string equivalence = "p0 > 0";
  // Equivalences group to the left, so all opening brackets come first and each further term
  // closes one. Three terms give " [ [p0>0 <=> p1>0] <=> p2>0]".
  std::string equivalenceTree = repeat(" [", kTerms - 1) + "p0>0";
  for (int i = 1; i < kTerms; ++i) {
    const std::string p = "p" + std::to_string(i);
    conjunction += " & " + p + " > 0";
    // Conjunctions print without brackets, so here the tree is simply the joined terms.
    conjunctionTree += " & " + p + ">0";
    equivalence += " <-> " + p + " > 0";
    equivalenceTree += " <=> " + p + ">0]";
  }
  const F f = r.first(conjunction);
  EXPECT_EQ(str(f), conjunctionTree);
  EXPECT_EQ(str(kelvor::csl::normalize(f)), conjunctionTree);
  EXPECT_EQ(str(kelvor::csl::remRedundantNeg(f)), conjunctionTree);
  const F chain = r.first(equivalence);
  EXPECT_EQ(str(chain), equivalenceTree);
  // Only the innermost equivalence is written out in the normal form.
  const std::string innermost = " [p0>0 <=> p1>0]";
  std::string normalTree = equivalenceTree;
  // Comparisons, unlike interval atoms, do not absorb a negation, so the expected text has
  // explicit ~ nodes.
  normalTree.replace(normalTree.find(innermost), innermost.size(), " [p0>0 & p1>0 | ~ [p0>0] & ~ [p1>0]]");
  EXPECT_EQ(str(kelvor::csl::normalize(chain)), normalTree);
  // The number of negations is even, so they cancel out completely and p>0 remains; an odd number
  // would leave one.
  const F negations = r.first(std::string(9000, '!') + "p > 0");
  EXPECT_EQ(str(negations), repeat("~ [", 9000) + "p>0" + std::string(9000, ']'));
  EXPECT_EQ(str(kelvor::csl::normalize(negations)), "p>0");
  EXPECT_EQ(str(kelvor::csl::simplify(negations)), "p>0");

  std::string sum = "p0";
  for (int i = 1; i < 100; ++i) sum += " + p" + std::to_string(i);
  EXPECT_EQ(
      str(r.first(sum + " > 0")),
      std::unique_ptr<vesk::functions::Function>(vesk::functions::parseFunctionString(r.parser, sum))->toString() +
          ">0");
  // The further terms are joined by * and bind to p99 rather than to the whole sum. Only the token
  // is checked for this long expression, not its text.
  for (int i = 100; i < kTerms; ++i) sum += " * p" + std::to_string(i);
  EXPECT_EQ(r.first(sum + " > 0").getToken(), F::COMPARISON);
}

TEST(CSLReader, CtrlCEndsAParseAndADirectoryIsNoFile) {
  Reader r;
  // The flag is global and must be cleared before the next read, or later parses in this process
  // would end as well. A failed EXPECT_THROW does not leave the test, so the reset is reached
  // either way.
  PROG_WAS_INTERRUPTED = true;
  std::list<F> formulas;
  kelvor::csl::CSLParser reader(&r.parser);
  EXPECT_THROW(reader.parseCSLFile(r.write("p > 0; q > 0;"), formulas), vesk::exc::InterruptExc);
  PROG_WAS_INTERRUPTED = false;
  // A parse that was broken off must not leave scanner state behind: the next text is read from
  // its start.
  EXPECT_EQ(str(r.first("/* the scanner starts anew */ p > 0")), "p>0");
  // EXPECT_EXIT matches standard error only, so standard output is redirected there first. This
  // happens in the child process and leaves the output of the test itself alone.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        reader.parseCSLFile(r.dir.path().string(), formulas);
      },
      testing::ExitedWithCode(1),
      "^Error when parsing CSL File: " + quoted(r.dir.path().string()) +
          " at line 1 reason:\nCSL: input in flex scanner failed\n$");
}
