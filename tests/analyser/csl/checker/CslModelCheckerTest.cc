// The numerical CSL checker against closed forms: path formulas of every
// interval kind, steady state over several components, bounds, filters,
// state formulas, the per-formula frame and the fatal interval messages.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "analyser/csl/checker/CslCheckerNets.h"
#include "analyser/csl/checker/RunCslChecker.h"
#include "analyser/dd_alg/RAlgBFS.h"
#include "common/functions/FunctionExceptions.h"
#include "common/idd/StateNr.h"

namespace {

using namespace kelvor::test;

// Chances of no jump when rate times time is 1 or 2. kTwoState leaves A at rate 2, so e2 is the
// probability of still being in A at time 1; the steps of kChain3 have rate 1 and give e1.
const double e1 = std::exp(-1.0);
const double e2 = std::exp(-2.0);

struct Case {
  const char* net;
  const char* formula;
  double value;  // at the initial state
};

// One probability per formula, at the initial state, to 1e-6.
TEST(CslChecker, PathFormulasMeetTheirClosedForms) {
  // For U [1,2] on kChain3, a and b each have probability e1 at time 1. State b meets the goal at
  // once, while a still needs one step within the remaining unit, so the sum is e1 + e1 * (1 - e1)
  // = 2 * e1 - e2. kErlang3 needs three steps of rate 1 within time 2: 1 - e2 * (1 + 2 + 2) = 1 -
  // 5 * e2.
  const Case cases[] = {
      {kTwoState, "P=? [ F [0,1] B>0 ]", 1 - e2},
      {kTwoState, "P=? [ X [0,1] B>0 ]", 1 - e2},
      {kTwoState, "P=? [ G [0,1] A>0 ]", e2},
      {kTwoState, "P=? [ X [1,2] B>0 ]", e2 - std::exp(-4.0)},
      {kTwoState, "P=? [ X [1,oo] B>0 ]", e2},
      {kErlang3, "P=? [ F [0,2] d>0 ]", 1 - 5 * e2},
      // Two phases, the later part first.
      {kChain3, "P=? [ a+b>0 U [1,2] b>0 ]", 2 * e1 - e2},
      {kChain3, "P=? [ a+b>0 U [0,1] b>0 ]", 1 - e1},
      {kChain3, "P=? [ a+b>0 U [1,1] b>0 ]", e1},
      {kChain3, "P=? [ a+b>0 U [1,oo] b>0 ]", 2 * e1},
      {kChain3, "P=? [ a+b>0 U b>0 ]", 1},
      {kChain3, "P=? [ a>0 U c>0 ]", 0},
      {kChain3, "P=? [ G b+c>0 ]", 0},
      {kChain3, "P=? [ X b>0 ]", 1},
      {kOnOff, "P=? [ F [1,1] ON>0 ]", 0.75 + std::exp(-4.0) / 4},
      {kGambler, "P=? [ x<4 U x>=4 ]", 0.2},
      {kGambler, "P=? [ F x=0 ]", 0.8},
      {kGambler, "P=? [ G x>0 ]", 0.2},
      {kBranch, "P=? [ F c>0 ]", 0.75},
      {kBranch, "P=? [ F [0,1] c>0 ]", 0.75 * (1 - e1)},
      {kBranch, "P=? [ F [1,oo] c>0 ]", 0.75},
      {kBranch, "S=? [ c>0 ]", 0.75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    CslNet net(c.net);
    const CslRun run = net.check(c.formula);
    ASSERT_EQ(run.values.size(), 1u) << run.out;
    EXPECT_NEAR(run.values[0], c.value, 1e-6);
    // A query has no threshold to decide, so its frame reports one state and TRUE whatever the
    // probability is. The rows whose value is 0 expect this same text.
    EXPECT_NE(run.out.find("number satisfying states: 1\n\n-> the formula is TRUE\n"), std::string::npos);
  }
}

// Per-state values: a dead state has no next step, the untimed until is 1
// on its goal and 0 where the goal is out of reach, and vanishing states
// end a transient phase at 0.
TEST(CslChecker, PerStateValuesOfNextUntilAndVanishingStates) {
  {
    CslNet net(kTwoState);
    const CslRun run = net.check("P=? [ X [0,1] B>0 ]; P=? [ X B>0 ]");
    // One vector over the states is printed per formula, whereas values holds the numbers reported
    // for the initial state. Claims about other states therefore go through net.at with a marking.
    ASSERT_EQ(run.printed.size(), 2u);
    EXPECT_NEAR(net.at(run.printed[0], {1, 0}), 1 - e2, 1e-12);
    EXPECT_EQ(net.at(run.printed[0], {0, 1}), 0.0);
    EXPECT_NEAR(net.at(run.printed[1], {1, 0}), 1, 1e-12);
    EXPECT_EQ(net.at(run.printed[1], {0, 1}), 0.0);
  }
  {
    CslNet net(kGambler);
    const CslRun run = net.check("P=? [ x<4 U x>=4 ]");
    ASSERT_EQ(run.printed.size(), 1u);
    // A step down is twice as likely as a step up, so 4 is reached before 0 with probability (2^x
    // - 1) / 15. Check at x = 2: 1/3 * 7/15 + 2/3 * 1/15 = 3/15, the 0.2 expected for the initial
    // state throughout these tests.
    const double expected[] = {0, 1.0 / 15, 3.0 / 15, 7.0 / 15, 1};
    for (uint32_t x = 0; x <= 4; ++x) EXPECT_NEAR(net.at(run.printed[0], {x}), expected[x], 1e-6) << x;
    // The goal x = 4 is the yes state and the dead end x = 0 the no state, which leaves x = 1, 2
    // and 3 as unknowns of the linear system.
    EXPECT_NE(run.out.find("yes 1 no 1 maybe 3\n"), std::string::npos) << run.out;
  }
  {
    CslNet net(kBranch);
    const CslRun run = net.check("P=? [ F [0,1] c>0 ]");
    ASSERT_EQ(run.printed.size(), 1u);
    // The two exact zeros here have different reasons: one marking is vanishing, the other is a
    // dead end from which c cannot be marked. Neither value is a rounded result, hence EXPECT_EQ.
    EXPECT_EQ(net.at(run.printed[0], {0, 1, 0, 0}), 0.0);
    EXPECT_NEAR(net.at(run.printed[0], {0, 0, 0, 1}), 1, 1e-6);
    EXPECT_EQ(net.at(run.printed[0], {0, 0, 1, 0}), 0.0);
  }
}

// An upper bound of +infinity and the largest double mean the same.
TEST(CslChecker, InfiniteAndLargestUpperBoundsAgree) {
  const char* pairs[][2] = {
      {"P=? [ a+b>0 U [0,oo] b>0 ]", "P=? [ a+b>0 U [0,1.7976931348623157E308] b>0 ]"},
      {"P=? [ a+b>0 U [1,oo] b>0 ]", "P=? [ a+b>0 U [1,1.7976931348623157E308] b>0 ]"},
      {"P=? [ X [0,oo] b>0 ]", "P=? [ X [0,1.7976931348623157E308] b>0 ]"},
  };
  for (const auto& p : pairs) {
    SCOPED_TRACE(p[0]);
    CslNet net(kChain3);
    // Both spellings run in one list on one net, the line break separating them, so printed[0] and
    // printed[1] use the same state order and can be compared entry by entry.
    const CslRun run = net.check(std::string(p[0]) + "\n" + p[1]);
    ASSERT_EQ(run.printed.size(), 2u);
    for (size_t i = 0; i < run.printed[0].size(); ++i) EXPECT_NEAR(run.printed[0][i], run.printed[1][i], 1e-12);
  }
}

TEST(CslChecker, SteadyStateOverTwoBottomComponents) {
  for (const bool complete : {false, true}) {
    SCOPED_TRACE(complete);
    CslNet net(kTwoComponents);
    // The long-run value from the initial state is 1/12, about 0.083. The two thresholds lie on
    // either side of it, so the bound 0.05 must hold and the bound 0.1 must fail.
    const CslRun run = net.check("S=? [ A1>0 ]; S>=0.05 [ A1>0 ]; S>=0.1 [ A1>0 ]", nullptr, 1, complete);
    ASSERT_EQ(run.values.size(), 1u) << run.out;
    EXPECT_NEAR(run.values[0], 1.0 / 12, 1e-6);
    const std::vector<double>& v = run.printed.at(0);
    // With complete set, the vector is the long-run distribution from the initial state: the first
    // component is entered with 1/4 and splits 1/3 to 2/3, giving 1/12 and 1/6. Without it, an
    // entry is the answer when starting in that state: 1/3 inside the first component, 0 in the
    // second, which cannot reach A1, and 1/4 * 1/3 = 1/12 at the start.
    if (complete) {
      EXPECT_NEAR(net.at(v, {0, 1, 0, 0, 0}), 1.0 / 12, 1e-6);
      EXPECT_NEAR(net.at(v, {0, 0, 1, 0, 0}), 1.0 / 6, 1e-6);
      EXPECT_NEAR(net.at(v, {0, 0, 0, 1, 0}), 0.6, 1e-6);
    } else {
      EXPECT_NEAR(net.at(v, {1, 0, 0, 0, 0}), 1.0 / 12, 1e-6);
      EXPECT_NEAR(net.at(v, {0, 0, 1, 0, 0}), 1.0 / 3, 1e-6);
      EXPECT_NEAR(net.at(v, {0, 0, 0, 1, 0}), 0.0, 1e-9);
    }
    // The bound is decided once: all reachable states or none. Its second
    // vector holds the value everywhere.
    const size_t first = run.out.find("-> the formula is TRUE\n", run.out.find("S >=0.05"));
    EXPECT_NE(run.out.rfind("number satisfying states: 5\n\n", first), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("number satisfying states: 0\n\n-> the formula is FALSE\n"), std::string::npos);
    // The query prints one vector and each of the two bounds prints two, so index 2 is the second
    // vector of the bound 0.05.
    ASSERT_EQ(run.printed.size(), 5u);
    for (double x : run.printed[2]) EXPECT_NEAR(x, 1.0 / 12, 1e-6);
  }
}

TEST(CslChecker, ProbabilityBoundsAndTheirTolerance) {
  CslNet net(kTwoState);
  // From A the probability is 1 - e2, about 0.865, and in B it is 1. Both states pass 0.8, but
  // only B passes 0.9. The verdict follows the initial state A, so one satisfying state still goes
  // with FALSE.
  const CslRun run = net.check("P>=0.8 [ F [0,1] B>0 ]; P>0.9 [ F [0,1] B>0 ]");
  EXPECT_NE(run.out.find("number satisfying states: 2\n\n-> the formula is TRUE\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("number satisfying states: 1\n\n-> the formula is FALSE\n"), std::string::npos);

  // Equal up to a relative 2^-52 counts as equal.
  const std::list<CslF> fs = net.formulas("P>=0.5 [ F B>0 ]; P<0.5 [ F B>0 ]; P=0 [ F B>0 ]");
  KeepVectors printer;
  kelvor::dd_alg::GSPN_BFSReach<kelvor::ctmc::FiniteCTMCModel> search(*net.chain, 100);
  // This checker is built by hand so that abstract can be fed chosen vectors. Going through a
  // whole formula would not allow values that lie a few units in the last place from the
  // threshold.
  ChainChecker checker(*net.chain, net.choices.jacobi, search, std::cout, printer, 1, false);
  CslVector v(2, true);
  struct Entry {
    double x;
    uint64_t ge, lt, eq0;  // states satisfying >= 0.5, < 0.5, = 0
  };
  // The first value is 0.5 - 2^-54, a relative distance of 2^-53, and counts as 0.5. The second is
  // 0.5 - 2^-52, a relative distance of 2^-51, and is smaller. The last must count as 0, which a
  // purely relative comparison would not give.
  const Entry entries[] = {{0.49999999999999994, 2, 0, 0}, {0.4999999999999998, 0, 2, 0}, {1e-300, 0, 2, 2}};
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.x);
    // The scalar fills the vector, so both states agree and a count is either 0 or 2.
    v = e.x;
    auto it = fs.begin();
    // The iterator walks the three bounds in the order they were parsed, so the expectations must
    // stay in the order ge, lt, eq0.
    EXPECT_EQ(vesk::idd::getStateNr(checker.abstract(CslF(it->getRep()->getDown()), v)), e.ge);
    ++it;
    EXPECT_EQ(vesk::idd::getStateNr(checker.abstract(CslF(it->getRep()->getDown()), v)), e.lt);
    ++it;
    EXPECT_EQ(vesk::idd::getStateNr(checker.abstract(CslF(it->getRep()->getDown()), v)), e.eq0);
  }
  v = 0.0;
  EXPECT_EQ(vesk::idd::getStateNr(checker.abstract(CslF(fs.back().getRep()->getDown()), v)), 2u);
}

// The frame of one formula, byte for byte but the time, and the precision
// of the stream while the formula runs.
TEST(CslChecker, FrameOfStateFormulasAndQueries) {
  CslNet net(kGambler);
  // A precision other than the stream's default of 6 makes the later checks meaningful: 7 must be
  // back after each run, although the query itself writes with 2. The last line of the test
  // restores 6, because std::cout is shared with the other tests.
  std::cout.precision(7);
  // The closed interval is echoed half open, as 1<=x<3. It holds for x = 1 and 2, its negation for
  // 0, 3 and 4; the initial state x = 2 decides the two verdicts.
  const CslRun run = net.check("1<=x<=2; !1<=x<=2");
  EXPECT_EQ(masked(run.out),
            "checking: 1<=x<3\nnormalized: 1<=x<3\n\nnumber satisfying states: 2\n\n-> the formula is TRUE\n"
            "MC time: T\n\n"
            "checking: ~ [1<=x<3]\nnormalized: ! (1<=x<3)\n\nnumber satisfying states: 3\n\n"
            "-> the formula is FALSE\nMC time: T\n\n");
  EXPECT_EQ(std::cout.precision(), 7);

  const CslRun query = net.check("P=? [ x<4 U x>=4 ]");
  const std::string out = masked(query.out);
  const size_t checking = out.find("checking: P =? [ [x<4 U x>=4]]\nnormalized: ");
  const size_t path = out.find("checking pathformula ");
  const size_t prob = out.find("\nProb(m0) = ");
  const size_t frameEnd = out.find("number satisfying states: 1\n\n-> the formula is TRUE\nMC time: T\n\n");
  EXPECT_NE(checking, std::string::npos) << out;
  EXPECT_LT(checking, path);
  EXPECT_LT(path, prob);
  EXPECT_LT(prob, frameEnd);
  // npos is the largest size_t. A missing earlier piece fails the comparison with its successor,
  // but a missing frame end would pass the one before, so it needs this check.
  EXPECT_NE(frameEnd, std::string::npos);
  ASSERT_EQ(query.values.size(), 1u);
  EXPECT_NEAR(query.values[0], 0.2, 1e-6);
  ASSERT_EQ(query.precisions.size(), 1u);
  EXPECT_EQ(query.precisions[0], 2);
  EXPECT_EQ(std::cout.precision(), 7);
  std::cout.precision(6);
}

struct StateCase {
  const char* net;
  const char* formula;
  uint64_t states;
  const char* abstracting;  // the comparison's line, or empty
};

TEST(CslChecker, StateFormulasComparisonsAndDeadlock) {
  // Real thresholds are compared as they stand, not rounded: x<2.5 keeps 0, 1 and 2, while x<=0.5
  // keeps only 0. The two deadlocks of kGambler are its ends, 0 and 4, so adding x>0 leaves one.
  const StateCase cases[] = {
      {kGambler, "x<2", 2, "abstracting:  (x<2)  states: 2\n"},
      {kGambler, "x<2.5", 3, "abstracting:  (x<2.5)  states: 3\n"},
      {kGambler, "2.5>x", 3, "abstracting:  (2.5>x)  states: 3\n"},
      {kGambler, "x<=0.5", 1, "abstracting:  (x<=0.5)  states: 1\n"},
      {kGambler, "x>0.5", 4, "abstracting:  (x>0.5)  states: 4\n"},
      {kGambler, "x*x>=4", 3, "abstracting:  ((x * x)>=4)  states: 3\n"},
      {kGambler, "DEADLOCK", 2, ""},
      {kGambler, "DEADLOCK & x>0", 1, ""},
      {kCounter, "A!=B", 2, "abstracting:  (A!=B)  states: 2\n"},
      {kCounter, "A=B", 1, "abstracting:  (A=B)  states: 1\n"},
      {kTwoState, "A>0 | B>0", 2, ""},
      {kTwoState, "A>0 & B>0", 0, ""},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.formula);
    CslNet net(c.net);
    const CslRun run = net.check(c.formula);
    EXPECT_NE(run.out.find("number satisfying states: " + std::to_string(c.states) + "\n\n"), std::string::npos)
        << run.out;
    // Searching for an empty string succeeds at position 0, so rows without an expected line pass
    // here and are judged by their count alone.
    EXPECT_NE(run.out.find(c.abstracting), std::string::npos) << run.out;
  }
}

// The filter restricts only the quantitative result; with eval-filter the
// weighted reachability of the filter's states comes first.
TEST(CslChecker, FiltersRestrictQuantitativeResults) {
  CslNet net(kGambler);
  // The initial state x = 2 lies outside the filter {3, 4}, so its reported value is exactly 0
  // instead of 0.2. The state formula x>=1 still counts four states and prints no vector.
  const CslRun plain = net.check("P=? [ F x>=4 ] { x>=3 }; x>=1 { x>=3 }");
  ASSERT_EQ(plain.values.size(), 1u);
  EXPECT_EQ(plain.values[0], 0.0);
  EXPECT_NE(plain.out.find("filter : 2\n"), std::string::npos);
  EXPECT_NE(plain.out.find("number satisfying states: 1\n\n-> the formula is TRUE\n"), std::string::npos);
  EXPECT_NE(plain.out.find("number satisfying states: 4\n\n-> the formula is TRUE\n"), std::string::npos);
  ASSERT_EQ(plain.printed.size(), 1u);
  EXPECT_NEAR(net.at(plain.printed[0], {3}), 7.0 / 15, 1e-6);
  EXPECT_EQ(net.at(plain.printed[0], {1}), 0.0);

  net.options.evalFilter.setValue(true);
  const CslRun weighted = net.check("P=? [ F x>=4 ] { x>=3 }");
  // From 2 the first filter state met is 3 with 3/7, weighing 7/15.
  static const std::regex expected(R"(\nExpected conditional probability of the initial state = ([-+0-9.E]+)\n)");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(weighted.out, m, expected)) << weighted.out;
  // 3/7 * 7/15 = 0.2 equals the unfiltered probability, since a path from 2 to 4 has to pass 3.
  // The ordinary filtered value below stays 0.
  EXPECT_NEAR(std::stod(m[1]), 0.2, 1e-6);
  EXPECT_NE(weighted.out.find("\nFilter evaluation ... \n"), std::string::npos);
  ASSERT_EQ(weighted.values.size(), 1u);
  EXPECT_EQ(weighted.values[0], 0.0);
}

// The untimed until and the next leave the chain's absorbing states as they
// found them, so one list in two orders gives the same values.
TEST(CslChecker, OrderOfTheListDoesNotMatter) {
  const std::vector<std::string> formulas = {"P=? [ x<4 U x>=4 ]", "P=? [ X x>=3 ]", "P=? [ x>=1 U [0,1] x>=3 ]",
                                             "S=? [ x>=4 ]", "P=? [ x<4 U [0.5,oo] x>=4 ]"};
  std::string forward;
  std::string backward;
  for (size_t i = 0; i < formulas.size(); ++i) {
    forward += formulas[i] + "\n";
    backward += formulas[formulas.size() - 1 - i] + "\n";
  }
  CslNet net(kGambler);
  // Taken before the first run, so the comparison covers the whole forward list, including its
  // timed untils and the steady state.
  const vesk::idd::Idd before = net.chain->absorbingStates;
  const CslRun a = net.check(forward);
  EXPECT_TRUE(vesk::idd::equal(net.chain->absorbingStates, before));
  const CslRun b = net.check(backward);
  ASSERT_EQ(a.printed.size(), formulas.size());
  ASSERT_EQ(b.printed.size(), formulas.size());
  for (size_t i = 0; i < formulas.size(); ++i) {
    SCOPED_TRACE(formulas[i]);
    const auto& x = a.printed[i];
    const auto& y = b.printed[formulas.size() - 1 - i];
    for (size_t k = 0; k < x.size(); ++k) EXPECT_NEAR(x[k], y[k], 1e-12);
  }
  // Index 3 is the steady-state query. Both ends of kGambler are absorbing, so the long-run
  // probability of x>=4 is that of ending in 4, the same 0.2 as for the until.
  EXPECT_NEAR(a.values[3], 0.2, 1e-6);
}

// Jacobi on one and four threads differ by summation order only; the other
// linear solvers meet the same values to the solver tolerance.
TEST(CslChecker, ThreadsAndLinearSolversAgree) {
  const char* text = "P=? [ x<4 U x>=4 ]; S=? [ x>=4 ]; P=? [ x>=1 U [0,2] x>=4 ]";
  CslNet net(kGambler);
  const CslRun one = net.check(text, &net.choices.jacobi, 1);
  const CslRun four = net.check(text, &net.choices.jacobi, 4);
  const CslRun pseudo = net.check(text, &net.choices.pseudo, 1);
  const CslRun gs = net.check(text, &net.choices.gaussSeidel, 1);
  ASSERT_EQ(one.printed.size(), 3u);
  for (const CslRun* r : {&four, &pseudo, &gs}) {
    ASSERT_EQ(r->printed.size(), 3u);
    const double tolerance = r == &four ? 1e-12 : 1e-6;
    for (size_t i = 0; i < 3; ++i)
      for (size_t k = 0; k < one.printed[i].size(); ++k)
        EXPECT_NEAR(one.printed[i][k], r->printed[i][k], tolerance) << i << " " << k;
  }
  // Agreement alone would also hold for a shared wrong result; this ties the reference run to the
  // closed form.
  EXPECT_NEAR(one.values[0], 0.2, 1e-6);
}

// The instance over the net's interface computes the same.
TEST(CslChecker, OverTheNetInterface) {
  CslNet net(kOnOff);
  const CslRun run = net.check("S=? [ ON>0 ]; P=? [ F [1,1] ON>0 ]; DEADLOCK", nullptr, 1, false, true);
  ASSERT_EQ(run.values.size(), 2u) << run.out;
  EXPECT_NEAR(run.values[0], 0.75, 1e-6);
  EXPECT_NEAR(run.values[1], 0.75 + std::exp(-4.0) / 4, 1e-6);
  EXPECT_NE(run.out.find("\nSteady state probability: 7.5"), std::string::npos);
  EXPECT_NE(run.out.find("number satisfying states: 0\n\n-> the formula is FALSE\n"), std::string::npos);
}

TEST(CslChecker, BadTimeBounds) {
  // The solvers' workers are threads: a forked child would wait for them.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  CslNet net(kGambler);
  // Here x is a place, so the bound has no value without a marking. This is reported by an
  // exception in the test's own process, unlike the inconsistent intervals below, which end the
  // process and are run in a child.
  EXPECT_THROW(net.check("P=? [ F [0,x] x>=4 ]"), vesk::functions::NoValueException);
  EXPECT_EXIT(net.check("P=? [ x<4 U [0,0] x>=4 ]"), testing::ExitedWithCode(1),
              R"(inconsistent time interval \[\$f,0\.000000\])");
  EXPECT_EXIT(net.check("P=? [ x<4 U [2,1] x>=4 ]"), testing::ExitedWithCode(1),
              "wrong time interval for until \\[2\\.000000,1\\.000000\n\\]");
}

}  // namespace

namespace {

// The procedure's one call: the chain's road for a net with immediate
// transitions, the interface's road (with its own reachable states) else.
TEST(CslChecker, RunChoosesTheRoadByTheTransitionKinds) {
  struct Road {
    const char* net;
    const char* formula;
    bool gspn;
    double value;
  };
  const Road roads[] = {{kBranch, "P=? [ F [0,1] c>0 ]", true, 0.75 * (1 - e1)},
                        {kOnOff, "P=? [ F [1,1] ON>0 ]", false, 0.75 + std::exp(-4.0) / 4}};
  for (const Road& r : roads) {
    SCOPED_TRACE(r.net);
    CslNet net(r.net);
    const std::list<CslF> fs = net.formulas(r.formula);
    // Built without reachable states of its own. Whether it has them after the call shows which
    // road was taken, independently of the printed heading.
    IddNetDD netDD(*net.kit.net.net, *net.kit.net.plOrder, *net.kit.net.trOrder, net.kit.builder, false);
    kelvor::dd_alg::RAlgBFS<IddNetDD> bfs("0", 100);
    const CslRun run = net.capture([&](KeepVectors& printer) {
      kelvor::csl::runCslChecker(*net.chain, netDD, bfs, net.chain->getReachableStates(), net.choices.jacobi, printer,
                                 1, false, fs);
    });
    EXPECT_EQ(kelvor::csl::checksOnChain(*net.chain), r.gspn);
    EXPECT_EQ(run.out.rfind("Analysis of a GSPN!\n", 0) == 0, r.gspn) << run.out;
    EXPECT_EQ(netDD.isRSAssigned(), !r.gspn);
    ASSERT_EQ(run.values.size(), 1u);
    EXPECT_NEAR(run.values[0], r.value, 1e-6);
  }
}

}  // namespace
