/*
 * Runs the interval-diagram CTL checker on small Petri nets and compares its satisfying sets,
 * state counts and verdicts with sets of markings worked out by CtlWorld. A test turns the
 * reachable markings into a diagram, builds a backward algorithm over the net, and gives both to a
 * checker together with the initial marking and an output stream. Checking one formula returns its
 * set and expects the normal form; checking a list takes formulas as parsed and writes a report.
 * The later tests pin that report, the progress output, the handling of unsupported and unknown
 * input, interruption and very deep formulas.
 */
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "CtlWorld.h"
#include "analyser/ctl/CTLTransformations.h"
#include "analyser/ctl/checker/IddCtlChecker.h"
#include "analyser/dd_alg/BFSReach.h"
#include "analyser/dd_alg/RAlgBFS.h"
#include "analyser/dd_alg/RAlgChain.h"
#include "analyser/dd_alg/RAlgSat.h"
#include "common/exc/Interrupt.h"
#include "common/idd/StateNr.h"

using namespace kelvor::test;
using kelvor::ctl::IddCtlModelChecker;
using vesk::idd::Idd;

namespace {

// p -> q -> r, two tokens on r go back to p (a cycle), two on q end in d
// (a deadlock). Invariant: p + q + r + 2d = 2.
const char* kCycleAndDeadlock =
    "pn [cd] {\nplaces:\n  p = 2; q = 0; r = 0; d = 0;\ntransitions:\n"
    "  t1 : [p >= 1] : [p - 1] & [q + 1];\n"
    "  t2 : [q >= 1] : [q - 1] & [r + 1];\n"
    "  back : [r >= 2] : [r - 2] & [p + 2];\n"
    "  kill : [q >= 2] : [q - 2] & [d + 1];\n}\n";

// An inhibitor arc, a transition that never fires and a place that grows
// up to 3.
const char* kInhibitor =
    "pn [inh] {\nplaces:\n  a = 1; b = 0; c = 0;\ntransitions:\n"
    "  grow : [a >= 1] & [b < 3] : [b + 1];\n"
    "  move : [b >= 1] & [c < 1] : [b - 1] & [c + 1];\n"
    "  stop : [a >= 1] & [c >= 1] : [a - 1];\n"
    "  never : [b >= 2] & [b < 2] : [c + 1];\n}\n";

// A transition without arcs fires everywhere and changes nothing: no
// marking is dead, and every marking is its own successor.
const char* kIdle =
    "pn [idle] {\nplaces:\n  a = 2; b = 0;\ntransitions:\n"
    "  go : [a >= 1] : [a - 1] & [b + 1];\n"
    "  idle : : ;\n}\n";

struct Case {
  const char* net;
  const char* formula;
};

// No verdict is stored in the table: the oracle works it out, so a new row needs only a net and a
// formula. Constants outside the whole counts matter as edge cases: p = 1.5 holds in no marking,
// while p < 2.5 holds in each one, since p is at most 2 in that net.
const Case kCases[] = {
    {kCycleAndDeadlock, "EX p > 1;"},
    {kCycleAndDeadlock, "EX d = 1;"},
    {kCycleAndDeadlock, "E [ p >= 1 U r >= 2 ];"},
    {kCycleAndDeadlock, "E [ q = 0 U d > 0 ];"},
    {kCycleAndDeadlock, "EG q = 0;"},
    {kCycleAndDeadlock, "EG d = 0;"},
    {kCycleAndDeadlock, "EG q <= 1;"},
    {kCycleAndDeadlock, "AG p + q + r + 2 * d = 2;"},
    {kCycleAndDeadlock, "AG p + q <= 1;"},
    {kCycleAndDeadlock, "EF DEADLOCK;"},
    {kCycleAndDeadlock, "AF DEADLOCK;"},
    {kCycleAndDeadlock, "AG ! DEADLOCK;"},
    {kCycleAndDeadlock, "AF q >= 1;"},
    {kCycleAndDeadlock, "A [ p >= 1 U q >= 1 ];"},
    {kCycleAndDeadlock, "A [ d = 0 U r = 2 ];"},
    {kCycleAndDeadlock, "AX q <= p;"},
    {kCycleAndDeadlock, "EF q > r;"},
    {kCycleAndDeadlock, "EF p = r;"},
    {kCycleAndDeadlock, "AG r != q;"},
    {kCycleAndDeadlock, "EF 1 < q;"},
    {kCycleAndDeadlock, "EF 2 <= p;"},
    {kCycleAndDeadlock, "1 >= q;"},
    {kCycleAndDeadlock, "EF p + r > q + 1;"},
    {kCycleAndDeadlock, "EF 2 * q - p >= 3;"},
    {kCycleAndDeadlock, "EF IS_FIREABLE [kill];"},
    {kCycleAndDeadlock, "AG [IS_FIREABLE [back] -> EX p = 2];"},
    {kCycleAndDeadlock, "AG EF p >= 1;"},
    {kCycleAndDeadlock, "EF AG d = 1;"},
    {kCycleAndDeadlock, "1 <= p <= 2 && ! r > 0;"},
    {kCycleAndDeadlock, "EF [p > 0 <-> q > 0] && EG r < 2;"},
    {kCycleAndDeadlock, "EF p = p;"},
    {kCycleAndDeadlock, "EF q < q;"},
    // constants that are no token counts
    {kCycleAndDeadlock, "AG q > -1;"},
    {kCycleAndDeadlock, "EF q >= -2;"},
    // releases: b up to and with the first a, or for ever
    {kCycleAndDeadlock, "E [ false R d = 0 ];"},
    {kCycleAndDeadlock, "E [ r >= 1 R q + r >= 1 ];"},
    {kCycleAndDeadlock, "E [ d = 1 R p <= 1 ];"},
    {kCycleAndDeadlock, "A [ r >= 1 R p + q + r >= 1 ];"},
    {kCycleAndDeadlock, "A [ false R d = 0 ];"},
    {kInhibitor, "E [ c = 1 R b >= 1 ];"},
    {kIdle, "E [ false R a = 2 ];"},
    {kCycleAndDeadlock, "EF q < -1;"},
    {kCycleAndDeadlock, "EF -1 = q;"},
    {kCycleAndDeadlock, "AG q != -1;"},
    {kCycleAndDeadlock, "AG p < 2.5;"},
    {kCycleAndDeadlock, "EF p > 1.5;"},
    {kCycleAndDeadlock, "EF p = 1.5;"},
    {kCycleAndDeadlock, "EF 0.5 >= q;"},
    {kIdle, "EF DEADLOCK;"},
    {kIdle, "EG a = 2;"},
    {kIdle, "AX a >= 1;"},
    {kIdle, "EX a = 2;"},
    {kIdle, "AG IS_FIREABLE [idle];"},
    {kInhibitor, "EG b < 3;"},
    {kInhibitor, "AF c = 1;"},
    {kInhibitor, "EF [DEADLOCK & b = 3];"},
    {kInhibitor, "EF IS_FIREABLE [never];"},
    {kInhibitor, "AG [IS_FIREABLE [grow] <-> [a = 1 & b < 3]];"},
    {kInhibitor, "E [ c = 0 U a = 0 ];"},
    {kInhibitor, "EX EX EX b = 3;"},
    {kInhibitor, "AX AX b >= 1;"},
    {kInhibitor, "EF b + c >= 3;"},
    {kInhibitor, "EG b >= c;"},
};

// The interval-diagram choices of ctl-rs-algorithm.
std::shared_ptr<kelvor::dd_alg::ReachAlgoGen<IddNetDD>> choice(int which) {
  // Any number other than 1 and 2 selects saturation; the tests pass 3.
  if (which == 1) return std::make_shared<kelvor::dd_alg::RAlgBFS<IddNetDD>>("1", 10);
  if (which == 2) return std::make_shared<kelvor::dd_alg::RAlgChain<IddNetDD>>("2", 10);
  return std::make_shared<kelvor::dd_alg::RAlgSat<IddNetDD>>("3", 100000, "no-own", "keep ordering", false, "single",
                                                             "single firing", false);
}

// TRUE is looked for first, so the report should hold a single formula. A report without a verdict
// gives "none", which equals neither expected text and makes the comparison fail.
std::string verdictOf(const std::string& report) {
  if (report.find("-> the formula is TRUE\n") != std::string::npos) return "TRUE";
  if (report.find("-> the formula is FALSE\n") != std::string::npos) return "FALSE";
  return "none";
}

// Declared here because runTable calls it before its definition.
void runCase(const Case& c, int which);

// Satisfying sets, counts and verdicts against the oracle, for one choice
// of the backward algorithm.
void runTable(int which) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.formula);
    // An exception in one row becomes a failure of that row, and the loop goes on with the rest of
    // the table.
    try {
      runCase(c, which);
    } catch (const std::string& e) {
      // A thrown std::string is not a std::exception, so it needs a handler of its own.
      ADD_FAILURE() << e;
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

// Checks one row in two ways: the set returned for the normalised formula is compared with the
// oracle as a diagram and by its count, then a second checker runs the formula as a list and its
// verdict is read from the report.
void runCase(const Case& c, int which) {
  {
    CtlWorld w(c.net);
    // The reachable markings as a diagram; the checker works within this set.
    const Idd rs = w.asDD(w.all);
    // The object made by choice() is a temporary that dies at the end of this statement, so the
    // setup can use it only during construction. The setup itself must outlive the checkers that
    // use its algorithm.
    kelvor::ctl::CtlStepSetup<IddNetDD> setup(*choice(which), *w.net, *w.plOrder, *w.trOrder, w.builder, 10, rs);
    const Idd m0 = w.m0();
    std::ostringstream out;
    IddCtlModelChecker checker(m0, rs, setup.algorithm(), out);

    // The oracle gets the formula as parsed, not its normal form, so a mistake in normalize shows
    // up as a difference between the sets.
    const States expected = w.sat(w.parse(c.formula));
    const Idd got = checker.check(kelvor::ctl::normalize(w.parse(c.formula)));
    EXPECT_TRUE(vesk::idd::equal(got, w.asDD(expected))) << c.formula << " (algorithm " << which << ")";
    // The count is compared as text and on its own, so the counting of states in a diagram is
    // tested along with the set.
    EXPECT_EQ(vesk::idd::getStateNr(got).toString(false), std::to_string(expected.size())) << c.formula;

    // A separate stream keeps the output of the first checker out of the report that is searched
    // for the verdict.
    std::ostringstream report;
    IddCtlModelChecker listChecker(m0, rs, setup.algorithm(), report);
    listChecker.check(std::list<F>{w.parse(c.formula)});
    // The start marking is collected in the place order of the net. It has to match the order used
    // in the oracle's markings, or the lookup would miss and expect FALSE.
    Marking start;
    for (const auto* p : w.net->getPlaces()) start.push_back(p->getTokens());
    EXPECT_EQ(verdictOf(report.str()), expected.count(start) ? "TRUE" : "FALSE") << c.formula;
  }
}

}  // namespace

TEST(CtlModelChecker, TableAgainstOracleBFS) { runTable(1); }
TEST(CtlModelChecker, TableAgainstOracleChaining) { runTable(2); }
TEST(CtlModelChecker, TableAgainstOracleSaturation) { runTable(3); }

namespace {

// Replaces run times so that reports can be compared as whole texts: "MC time: 0m 0.012sec"
// becomes "MC time: T". A time in another shape is left as it is and makes the comparison fail.
std::string withoutTimes(const std::string& s) {
  return std::regex_replace(s, std::regex("MC time: [0-9]+m[ 0-9]+\\.[0-9]{3}sec"), "MC time: T");
}

// Counts the limited backward searches of the algorithm it wraps.
class CountingBFS : public kelvor::dd_alg::BFSReach<IddNetDD> {
 public:
  using BFSReach::BFSReach;
  // Counts the call, then leaves the work to the base class, so results are those of the plain
  // search.
  Idd limBwdReach(const Idd& s, const Idd& l) override {
    ++calls;
    return BFSReach::limBwdReach(s, l);
  }
  int calls = 0;
};

}  // namespace

// Pins the whole report, blank lines included, for a list whose first and last formulas are the
// same.
TEST(CtlModelChecker, ReportPerFormula) {
  CtlWorld w(kCycleAndDeadlock);
  const Idd rs = w.asDD(w.all);
  kelvor::ctl::CtlStepSetup<IddNetDD> setup(*choice(1), *w.net, *w.plOrder, *w.trOrder, w.builder, 10, rs);
  std::ostringstream out;
  IddCtlModelChecker checker(w.m0(), rs, setup.algorithm(), out);
  checker.check(std::list<F>{w.parse("EX p > 1;"), w.parse("EG true;"), w.parse("AG p + q + r + 2 * d = 2;"),
                             w.parse("EX p > 1;")});
  // One marking has p > 1, namely p = 2, and only r = 2 leads to it in one step. The start has p =
  // 2 and moves to p = 1, q = 1, so the verdict is FALSE.
  const std::string exCase =
      "checking: EX [p>1]\nnormalized: EX [p>1]\n\nabstracting:  (p>1)\nstates: 1\n.-> the formula is FALSE\n"
      "MC time: T\n\n";
  // The last formula repeats the first and must produce its full section again, the abstracting
  // line included. The sum for AG is the invariant of the net, so its comparison holds in all
  // reachable markings, and their number is what the states line shows.
  EXPECT_EQ(
      withoutTimes(out.str()),
      exCase +
          "checking: EG [true]\nnormalized: EG [true]\n\n\nEG iterations: 0\n-> the formula is TRUE\n"
          "MC time: T\n\n"
          "checking: AG [(((p + q) + r) + (2 * d))=2]\nnormalized: ~ [E [true U ~ [(((p + q) + r) + (2 * d))=2]]]\n\n"
          "abstracting:  ((((p + q) + r) + (2 * d))=2)\nstates: " +
          std::to_string(w.all.size()) + "\n-> the formula is TRUE\nMC time: T\n\n" + exCase);
}

TEST(CtlModelChecker, EGPrintsProgressEveryInterval) {
  CtlWorld w(kInhibitor);
  const Idd rs = w.asDD(w.all);
  // The interval is 1 here, where the other setups pass 10, so that each iteration is reported.
  kelvor::ctl::CtlStepSetup<IddNetDD> setup(*choice(1), *w.net, *w.plOrder, *w.trOrder, w.builder, 1, rs);
  std::ostringstream out;
  IddCtlModelChecker checker(w.m0(), rs, setup.algorithm(), out);
  // With c = 0 the set holds b = 0, 1 and 2. From b = 2 each step leaves the set, so it drops out,
  // then b = 1 loses its successors, then b = 0. That shrinking gives the iterations the pattern
  // below asks for.
  const Idd s = w.asDD(w.sat(w.parse("b < 3 & c = 0;")));
  // Called directly on a set, which leaves out the lines that a full check writes around the
  // progress.
  checker.evalEG(s);
  // One "." per iteration, each followed by its number and node count.
  EXPECT_TRUE(std::regex_match(out.str(), std::regex("(\\.[0-9]+:[0-9]+)+\nEG iterations: [1-9][0-9]*\n")))
      << out.str();
}

TEST(CtlModelChecker, UntilRunsThroughTheChosenAlgorithm) {
  CtlWorld w(kCycleAndDeadlock);
  const Idd rs = w.asDD(w.all);
  IddNetDD netDD(*w.net, *w.plOrder, *w.trOrder, w.builder, true);
  // Built by hand and not through a setup, so that the test can read the counter afterwards. It
  // works on netDD, which is declared before it and so outlives it.
  CountingBFS algorithm(netDD, 10);
  std::ostringstream out;
  IddCtlModelChecker checker(w.m0(), rs, algorithm, out);
  checker.check(std::list<F>{w.parse("E [ p >= 1 U r >= 2 ];"), w.parse("AG EF p >= 1;")});
  // One search for the until, two for AG EF (both become E[ U ]).
  EXPECT_EQ(algorithm.calls, 3);
}

TEST(CtlModelChecker, UnsupportedKindGetsNoVerdict) {
  CtlWorld w(kCycleAndDeadlock);
  const Idd rs = w.asDD(w.all);
  kelvor::ctl::CtlStepSetup<IddNetDD> setup(*choice(1), *w.net, *w.plOrder, *w.trOrder, w.builder, 10, rs);
  std::ostringstream out;
  IddCtlModelChecker checker(w.m0(), rs, setup.algorithm(), out);
  // A forward operator built in code (the reader cannot write one with two
  // operands).
  const F q = w.parse("q > 0;");
  const F fwd = F::create(F::EY, q);
  // The "type: 19" line goes to standard output and not to the checker's stream, so it has to be
  // captured separately.
  testing::internal::CaptureStdout();
  checker.check(std::list<F>{fwd, w.parse("EF d = 1;")});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "type: 19\n");
  const std::string report = withoutTimes(out.str());
  EXPECT_NE(report.find("-> the formula cannot be computed: operator 19 is not supported\n"), std::string::npos);
  // The next formula is checked as usual.
  EXPECT_NE(report.find("checking: EF [d=1]"), std::string::npos);
  // With no FALSE in the report, the TRUE below can belong only to EF d = 1, which holds because
  // two tokens on q can become d = 1.
  EXPECT_EQ(report.find("-> the formula is FALSE"), std::string::npos);
  EXPECT_NE(report.find("-> the formula is TRUE"), std::string::npos);
  // The check of a single formula throws, where the check of a list writes a line and goes on.
  EXPECT_THROW(checker.check(kelvor::ctl::normalize(fwd)), kelvor::ctl::UnsupportedFormulaExc);
}

TEST(CtlModelChecker, ComparisonCacheTellsTextsApart) {
  CtlWorld w(kCycleAndDeadlock);
  const Idd rs = w.asDD(w.all);
  kelvor::ctl::CtlStepSetup<IddNetDD> setup(*choice(1), *w.net, *w.plOrder, *w.trOrder, w.builder, 10, rs);
  std::ostringstream out;
  // One checker serves all the texts, since the sets it keeps are what is tested.
  IddCtlModelChecker checker(w.m0(), rs, setup.algorithm(), out);
  // Each text gets its own entry; a repeat returns the same set.
  for (const char* text : {"q > 0;", "q > 1;", "q > 0;", "p + q > 1;", "p + q > 0;"}) {
    const F f = w.parse(text);
    // The second "q > 0;" comes after "q > 1;", so an entry overwritten by a similar text would
    // give a wrong set here.
    EXPECT_TRUE(vesk::idd::equal(checker.check(f), w.asDD(w.sat(w.parse(text))))) << text;
  }
}

TEST(CtlModelChecker, UnknownNamesAndTransitions) {
  CtlWorld w(kCycleAndDeadlock);
  const Idd rs = w.asDD(w.all);
  kelvor::ctl::CtlStepSetup<IddNetDD> setup(*choice(1), *w.net, *w.plOrder, *w.trOrder, w.builder, 10, rs);
  std::ostringstream out;
  IddCtlModelChecker checker(w.m0(), rs, setup.algorithm(), out);
  try {
    // An unknown transition is noticed when its place in the ordering is looked up, which is where
    // the message comes from.
    checker.check(kelvor::ctl::normalize(w.parse("EF IS_FIREABLE [nope];")));
    FAIL();
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "getting unordered element");
  }
  // The place x does not exist, neither as an interval atom here nor in the comparison on the next
  // line. For the comparison the type of the exception is left open.
  EXPECT_THROW(checker.check(w.parse("1 <= x <= 2;")), vesk::exc::Exc);
  EXPECT_ANY_THROW(checker.check(w.parse("x > 2;")));
}

TEST(CtlStep, PreCheckStopsAtTheFirstProblem) {
  CtlWorld w(kCycleAndDeadlock);
  using kelvor::ctl::preCheckFormulas;
  std::ostringstream out;
  // An empty list is reported to the stream and does not throw.
  preCheckFormulas<IddNetDD, vesk::il::ILFormula>({}, out);
  EXPECT_EQ(out.str(), "no ctl formulas?\n");

  const F fwd = F::create(F::EH, w.parse("q > 0;"));
  // The stream is shared by the three parts of the test, so its text is cleared before each new
  // call.
  out.str("");
  testing::internal::CaptureStderr();
  // The first formula names an unknown place and the second has a forward operator. The name goes
  // to standard error, and the empty stream shows that the second problem was not reached.
  preCheckFormulas<IddNetDD, vesk::il::ILFormula>({w.parse("EF 1 <= x <= 2;"), fwd}, out);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("x"), std::string::npos);
  EXPECT_EQ(out.str(), "");

  out.str("");
  // Two formulas have a forward operator, but the message must appear once.
  preCheckFormulas<IddNetDD, vesk::il::ILFormula>({w.parse("EF p > 0;"), fwd, fwd}, out);
  EXPECT_EQ(out.str(), "forward operators are not supported in this version\n");
}

TEST(CtlStep, ModelCheckRunsTheCheckerOnTheChoicesInterface) {
  CtlWorld w(kCycleAndDeadlock);
  const Idd rs = w.asDD(w.all);
  std::ostringstream out;
  // Saturation brings its own transition ordering.
  kelvor::dd_alg::NetInterfaces<IddNetDD> netDDs(*w.net, *w.plOrder, *w.trOrder, w.builder);
  // Each choice(3) makes a new object with the same settings: one is run as the algorithm, the
  // other only selects the net interface that suits it.
  kelvor::ctl::modelCheckCTL<IddNetDD, vesk::il::ILFormula>(*choice(3), netDDs.forChoice(*choice(3)), 100000, w.m0(),
                                                            rs, {w.parse("EF DEADLOCK;"), w.parse("AF DEADLOCK;")},
                                                            out);
  const std::string report = out.str();
  // Searching for FALSE from the position of TRUE also checks the order of the verdicts. A
  // deadlock can be reached through d, but the cycle through p, q and r lets a run avoid it for
  // ever.
  const auto first = report.find("-> the formula is TRUE");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(report.find("-> the formula is FALSE", first), std::string::npos);
}

TEST(CtlModelChecker, InterruptStopsAfterAFormula) {
  CtlWorld w(kCycleAndDeadlock);
  const Idd rs = w.asDD(w.all);
  kelvor::ctl::CtlStepSetup<IddNetDD> setup(*choice(1), *w.net, *w.plOrder, *w.trOrder, w.builder, 10, rs);
  std::ostringstream out;
  IddCtlModelChecker checker(w.m0(), rs, setup.algorithm(), out);
  // This flag is global, so it is visible to the checker without being passed in. It is set before
  // the call, yet the exception is expected from within the list, before the second formula is
  // announced.
  PROG_WAS_INTERRUPTED = true;
  EXPECT_THROW(checker.check(std::list<F>{w.parse("p > 0;"), w.parse("q > 0;")}), vesk::exc::InterruptExc);
  EXPECT_EQ(out.str().find("checking: q>0"), std::string::npos);
}

// Formulas as deep as long texts make them: the sets are computed, and the
// names looked up, with the pending nodes on the heap.
TEST(CtlModelChecker, DeepFormulasGetTheSetsOfTheirShallowForms) {
  constexpr int kDepth = 100000;
  CtlWorld w(kCycleAndDeadlock);
  const Idd rs = w.asDD(w.all);
  kelvor::ctl::CtlStepSetup<IddNetDD> setup(*choice(1), *w.net, *w.plOrder, *w.trOrder, w.builder, 10, rs);
  std::ostringstream out;
  IddCtlModelChecker checker(w.m0(), rs, setup.algorithm(), out);
  // With no upper bound, this atom covers the same markings as the text "p >= 1;" used for
  // comparison.
  const F p = F::create(vesk::il::ILFormula::createVarIn("p", 1, vesk::il::INFTY));
  const F q = F::create(vesk::il::ILFormula::createVarIn("q", 1, vesk::il::INFTY));
  F chain = p;
  // Odd steps give (chain | q) & p, which is p again, and even steps give (chain | q) | p, which
  // is p | q. The last step is 99999, an odd one, so the chain means p. An odd kDepth would end on
  // p | q and break the comparison below.
  for (int i = 1; i < kDepth; ++i) chain = F::create(i % 2 == 0 ? F::OR : F::AND, F::create(F::OR, chain, q), p);
  EXPECT_TRUE(vesk::idd::equal(checker.check(kelvor::ctl::normalize(chain)), w.asDD(w.sat(w.parse("p >= 1;")))));

  // AG AG x is AG x and EF EF x is EF x, nested as deep as the reader allows.
  std::string text;
  for (int i = 0; i < 1500; ++i) text += "AG ";
  for (int i = 0; i < 1500; ++i) text += "EF ";
  const F nested = w.parse(text + "p >= 1;");
  // The oracle gets the short form AG EF p >= 1, so only the checker has to cope with the 3000
  // nested operators.
  EXPECT_TRUE(vesk::idd::equal(checker.check(kelvor::ctl::normalize(nested)), w.asDD(w.sat(w.parse("AG EF p >= 1;")))));

  // Called on the class without a checker object. All names in the chain are places of the net, so
  // the check passes.
  EXPECT_TRUE(IddCtlModelChecker::namesCheck_(chain, out));
  const F unknown = F::create(vesk::il::ILFormula::createVarIn("nowhere", 1, 2));
  testing::internal::CaptureStderr();
  // The unknown name hangs beside the deep chain under one OR, so both operands must be searched.
  // The names are printed to standard error, although a stream is passed in.
  EXPECT_FALSE(IddCtlModelChecker::namesCheck_(F::create(F::OR, chain, unknown), out));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unknown names:\nnowhere\n");
}
