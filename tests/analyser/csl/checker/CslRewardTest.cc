// The reward operators of the CSL checker against closed forms: expected
// rewards of every kind, reward-bounded paths over unbounded time on small
// chains, the reward-bounded next, the level count and the bound reduction,
// and the refused intervals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "analyser/csl/checker/CslCheckerNets.h"
#include "common/functions/FunctionExceptions.h"

namespace {

using namespace kelvor::test;
using Chain = ChainChecker::Chain;

const double e1 = std::exp(-1.0);
const double e4 = std::exp(-4.0);
const double inf = std::numeric_limits<double>::infinity();

// The structures the driver adds of itself, and some of a rewards file.
// A structure named like a transition is that transition's throughput.
const char* const kTime = "rewards [time] { true : 1 ; }\n";
const char* const kStructures = R"(rewards [time] { true : 1 ; }
rewards [ON] { ON > 0 : 1 ; }
rewards [off] { true : 0 ; }
rewards [fired] { [off] true : 1 ; }
rewards [both] { ON > 0 : 1 ; [off] true : 2 ; }
)";

struct RewardedNet : CslNet {
  RewardedNet(const char* andl, const char* structures) : CslNet(andl), rewards(readRewards(kit, structures)) {
    chain->addRewards(rewards);
  }
  kelvor::rewards::RewardMap rewards;
};

// The value of the "Expected reward" lines, in order.
std::vector<double> expected(const std::string& out) {
  std::vector<double> values;
  const std::string key = "\nExpected reward = ";
  for (size_t pos = out.find(key); pos != std::string::npos; pos = out.find(key, pos + 1))
    values.push_back(std::strtod(out.c_str() + pos + key.size(), nullptr));
  return values;
}

struct Case {
  const char* net;
  const char* formula;
  double value;  // at the initial state
};

TEST(CslRewards, ExpectedRewardsMeetTheirClosedForms) {
  const double c1 = 0.75 + (1 - e4) / 16;  // time ON within [0, 1]
  const Case cases[] = {
      {kTwoState, "R{\"time\"}=? [ C<=5 ]", 5},
      {kTwoState, "R{\"time\"}=? [ F B>0 ]", 0.5},
      {kErlang3, "R{\"time\"}=? [ F d>0 ]", 3},
      {kOnOff, "R{\"ON\"}=? [ I=1 ]", 0.75 + e4 / 4},
      {kOnOff, "R{\"ON\"}=? [ C<=1 ]", c1},
      {kOnOff, "R{\"ON\"}=? [ S ]", 0.75},
      // At time 0.
      {kOnOff, "R{\"ON\"}=? [ I=0 ]", 1},
      {kOnOff, "R{\"ON\"}=? [ C<=0 ]", 0},
      // The throughput of off: its expected number of firings.
      {kOnOff, "R{\"off\"}=? [ C<=1 ]", c1},
      {kOnOff, "R{\"off\"}=? [ S ]", 0.75},
      // Transition rewards count for accumulated and long-run rewards, not
      // for the instantaneous one.
      {kOnOff, "R{\"fired\"}=? [ C<=1 ]", c1},
      {kOnOff, "R{\"fired\"}=? [ I=1 ]", 0},
      {kOnOff, "R{\"fired\"}=? [ S ]", 0.75},
      {kOnOff, "R{\"fired\"}=? [ F OFF>0 ]", 1},
      {kOnOff, "R{\"both\"}=? [ C<=1 ]", 3 * c1},
      {kOnOff, "R{\"both\"}=? [ S ]", 2.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    for (const bool complete : {false, true}) {
      // By text: copies of one literal need not share an address.
      RewardedNet net(c.net, std::string(c.net) == kOnOff ? kStructures : kTime);
      const CslRun run = net.check(c.formula, nullptr, 1, complete);
      const std::vector<double> values = expected(run.out);
      ASSERT_EQ(values.size(), 1u) << run.out;
      EXPECT_NEAR(values[0], c.value, 1e-6) << complete;
      EXPECT_NE(run.out.find("reward structure: "), std::string::npos);
      EXPECT_NE(run.out.find("number satisfying states: "), std::string::npos);
    }
  }
}

// Per state: the goal earns nothing, and who may miss the goal for ever
// earns without end, also where the goal stays reachable.
TEST(CslRewards, ReachabilityRewardPerStateAndInfinity) {
  {
    RewardedNet net(kTwoState, kTime);
    const CslRun run = net.check("R{\"time\"}=? [ F B>0 ]");
    const size_t counts = run.out.find("goal 1 inf 0 maybe 1\n");
    ASSERT_NE(counts, std::string::npos) << run.out;
    EXPECT_LT(counts, run.out.find("Time for computing rewards"));
    ASSERT_EQ(run.printed.size(), 1u);
    EXPECT_NEAR(net.at(run.printed[0], {1, 0}), 0.5, 1e-9);
    EXPECT_EQ(net.at(run.printed[0], {0, 1}), 0.0);
  }
  {
    RewardedNet net(kFork, kTime);
    const CslRun run = net.check("R{\"time\"}=? [ F B>0 ]; R{\"time\"}=? [ F B+D>0 ]");
    EXPECT_NE(run.out.find("goal 1 inf 1 maybe 0\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nExpected reward = INF\n"), std::string::npos) << run.out;
    ASSERT_EQ(run.printed.size(), 2u);
    EXPECT_EQ(net.at(run.printed[0], {1, 0, 0}), inf);
    EXPECT_EQ(net.at(run.printed[0], {0, 0, 1}), inf);
    EXPECT_EQ(net.at(run.printed[0], {0, 1, 0}), 0.0);
    EXPECT_NEAR(net.at(run.printed[1], {1, 0, 0}), 0.5, 1e-9);
  }
}

TEST(CslRewards, BoundsOverRewardsAndRefusedTimeBounds) {
  RewardedNet net(kOnOff, kStructures);
  const CslRun run = net.check("R{\"ON\"} >= 0.75 [ I=1 ]; R{\"ON\"} < 0.75 [ S ]");
  EXPECT_NE(run.out.find("number satisfying states: 1\n\n-> the formula is TRUE\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("-> the formula is FALSE\n"), std::string::npos);
  // A time bound that reads the marking has no value: nothing is solved.
  RewardedNet other(kOnOff, kStructures);
  EXPECT_THROW(other.check("R{\"ON\"}=? [ C<=ON ]"), vesk::functions::NoValueException);
  EXPECT_THROW(other.check("R{\"ON\"}=? [ I=2*OFF ]"), vesk::functions::NoValueException);
}

// Reward-bounded untils over [0, oo) on A -1-> B with the structure time:
// the reward is the time spent in A. The level approximation is within
// 5e-3 and better with a finer step.
TEST(CslRewards, RewardBoundedUntilsOverUnboundedTime) {
  const Case cases[] = {
      {kOneStep, "P{\"time\"}=? [ F [0,oo][0,1] B>0 ]", 1 - e1},
      {kOneStep, "P{\"time\"}=? [ F [0,oo][0.5,1] B>0 ]", std::exp(-0.5) - e1},
      // Judged at the first B-moment: B's own time does not count.
      {kOneStep, "P{\"time\"}=? [ F [0,oo][1,oo] B>0 ]", e1},
      {kOneStep, "P{\"time\"}=? [ A>0 U [0,oo][0,2] B>0 ]", 1 - std::exp(-2.0)},
      {kOneStep, "P{\"time\"}=? [ F [0,oo][1,1.5] B>0 ]", e1 - std::exp(-1.5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    double error[2];
    for (int fine = 0; fine < 2; ++fine) {
      RewardedNet net(c.net, kTime);
      if (fine == 1) net.options.markovianDelta.setValue(0.0025);
      const CslRun run = net.check(c.formula);
      ASSERT_EQ(run.values.size(), 1u) << run.out;
      error[fine] = std::fabs(run.values[0] - c.value);
      EXPECT_NE(run.out.find("MRM created!"), std::string::npos);
    }
    EXPECT_LT(error[0], 5e-3);
    EXPECT_LT(error[1], error[0] / 2);
  }
}

// With J = [0, oo) the reward bound changes nothing; G is 1 - F of the
// complement.
TEST(CslRewards, PlainRewardIntervalsAndGloballyMatchThePlainOperators) {
  const char* pairs[][2] = {
      {"P{\"time\"}=? [ a+b>0 U [0,oo][0,oo] b>0 ]", "P=? [ a+b>0 U b>0 ]"},
      {"P{\"time\"}=? [ a+b>0 U [0,1][0,oo] b>0 ]", "P=? [ a+b>0 U [0,1] b>0 ]"},
      {"P{\"time\"}=? [ a+b>0 U [1,1][0,oo] b>0 ]", "P=? [ a+b>0 U [1,1] b>0 ]"},
      {"P{\"time\"}=? [ a+b>0 U [1,oo][0,oo] b>0 ]", "P=? [ a+b>0 U [1,oo] b>0 ]"},
      {"P{\"time\"}=? [ a+b>0 U [1,2][0,oo] b>0 ]", "P=? [ a+b>0 U [1,2] b>0 ]"},
      {"P{\"time\"}=? [ F [0,oo][0,1.7976931348623157E308] c>0 ]", "P=? [ F c>0 ]"},
      {"P{\"time\"}=? [ G [0,oo][0,1] a>0 ]", "P{\"time\"}=? [ F [0,oo][0,1] b+c>0 ]"},
  };
  for (const auto& p : pairs) {
    SCOPED_TRACE(p[0]);
    RewardedNet net(kChain3, kTime);
    const CslRun run = net.check(std::string(p[0]) + ";\n" + p[1]);
    ASSERT_EQ(run.printed.size(), 2u) << run.out;
    const bool complement = std::string(p[0]).find(" G ") != std::string::npos;
    for (size_t i = 0; i < run.printed[0].size(); ++i) {
      EXPECT_NEAR(run.printed[0][i], complement ? 1 - run.printed[1][i] : run.printed[1][i], 1e-12) << i;
    }
  }
}

// The window of a state with reward rate rho is {tau in [t1, t2] : r1 <=
// rho * tau <= r2}; a state without reward keeps [t1, t2] when J holds 0.
TEST(CslRewards, RewardBoundedNext) {
  {
    RewardedNet net(kOneStep, kTime);
    const CslRun run = net.check("P{\"time\"}=? [ X [0,oo][0,1] B>0 ]");
    ASSERT_EQ(run.values.size(), 2u) << run.out;  // printed here and by the query
    EXPECT_NEAR(run.values[0], 1 - e1, 1e-9);
    EXPECT_NEAR(run.values[1], 1 - e1, 1e-9);
    EXPECT_EQ(run.out.find("MRM created!"), std::string::npos);
  }
  struct Row {
    const char* formula;
    Marking at;
    double value;
  };
  // a -> b -> c at rate 1; only b earns, at rate 1.
  const Row rows[] = {
      {"P{\"inB\"}=? [ X [0,1][0,0] b>0 ]", {1, 0, 0}, 1 - e1},
      {"P{\"inB\"}=? [ X [0,1][0,0] c>0 ]", {0, 1, 0}, 0},
      {"P{\"inB\"}=? [ X [0,1][0,0.5] c>0 ]", {0, 1, 0}, 1 - std::exp(-0.5)},
      {"P{\"inB\"}=? [ X [0,1][0.5,2] c>0 ]", {0, 1, 0}, std::exp(-0.5) - e1},
      {"P{\"inB\"}=? [ X [0,1][1,2] b>0 ]", {1, 0, 0}, 0},
      {"P{\"zero\"}=? [ X [0,2][0,1] b>0 ]", {1, 0, 0}, 1 - std::exp(-2.0)},
      {"P{\"zero\"}=? [ X [0,2][1,2] b>0 ]", {1, 0, 0}, 0},
      // No reward interval: the plain timed next.
      {"P{\"inB\"}=? [ X [1,2] c>0 ]", {0, 1, 0}, e1 - std::exp(-2.0)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.formula);
    RewardedNet net(kChain3, "rewards [inB] { b > 0 : 1 ; }\nrewards [zero] { true : 0 ; }\n");
    const CslRun run = net.check(r.formula);
    ASSERT_EQ(run.printed.size(), 1u) << run.out;
    EXPECT_NEAR(net.at(run.printed[0], r.at), r.value, 1e-9);
  }
}

TEST(CslRewards, LevelCountsAndEmptyIntervals) {
  {
    RewardedNet net(kOneStep, kTime);
    const CslRun run = net.check("P{\"time\"}=? [ F [0,oo][0,1.5] B>0 ]; P{\"time\"}=? [ F [0,oo][0.25,oo] B>0 ]");
    EXPECT_NE(run.out.find("1.500000 / 0.010000 --> 150 reward levels!\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("0.250000 / 0.010000 --> 25 reward levels!\n"), std::string::npos);
  }
  {
    RewardedNet net(kOneStep, kTime);
    net.options.jointSteps.setValue(20);
    const CslRun run = net.check("P{\"time\"}=? [ F [0,oo][0,1.5] B>0 ]");
    EXPECT_NE(run.out.find("20 reward levels!\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("reward levels [0,22]"), std::string::npos);
  }
  for (const char* text : {"P{\"time\"}=? [ F [2,1][0,1] B>0 ]", "P{\"time\"}=? [ F [0,oo][2,1] B>0 ]"}) {
    SCOPED_TRACE(text);
    RewardedNet net(kOneStep, kTime);
    const CslRun run = net.check(text);
    ASSERT_EQ(run.printed.size(), 1u);
    EXPECT_EQ(run.printed[0], std::vector<double>(2, 0.0));
    EXPECT_EQ(run.out.find("MRM created!"), std::string::npos);
  }
}

TEST(CslRewards, ReducedBounds) {
  const double oo = inf;
  struct Row {
    const char* structure;
    double t1, t2, r1, r2;
    double t2After, r2After;
    const char* line;  // printed; none when empty
  };
  const Row rows[] = {
      // rho_min = 1: the time bound becomes r2 / rho_min, r2 stays.
      {"time", 0, oo, 0, 2, 2, 2, "Setting the maximal possible time to 2\n"},
      {"time", 0, oo, 0.5, 3, 3, 3, "Setting the maximal possible time to 3\n"},
      // A state without reward: no time bound, and rho_max * oo is no bound.
      {"inA", 0, oo, 0, 2, oo, 2, ""},
      // r1 beyond what time 1 allows.
      {"time", 0, 1, 2, 3, 1, 3, "The maximal possible reward at time 1 is  below the given reward of 2\n"},
      {"time", 0, 1, 0, 3, 1, 1, "Setting the maximal possible reward to 1\n"},
      {"time", 0, 1, 0.5, oo, 1, 1, "Setting the maximal possible reward to 1\n"},
      // I = [t, t] with r1 > 0 keeps r2 = oo.
      {"time", 1, 1, 0.5, oo, 1, oo, ""},
      {"time", 0, 1, 0, oo, 1, oo, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.structure) + " " + std::to_string(r.t2) + " " + std::to_string(r.r1));
    RewardedNet net(kOneStep, "rewards [time] { true : 1 ; }\nrewards [inA] { A > 0 : 1 ; }\n");
    net.options.reduceBounds.setValue(true);
    double t2 = r.t2;
    double r2 = r.r2;
    testing::internal::CaptureStderr();
    const CslRun run = net.checkWith<ChainChecker>("P=? [ F B>0 ];", [&](ChainChecker& checker) {
      Chain copy(*net.chain);
      CslVector scratch(net.chain->getStateIndex().getStateNr(), true);
      checker.checkBounds(copy, net.chain->rewardStructures.at(r.structure), r.t1, t2, r.r1, r2, scratch);
    });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(t2, r.t2After);
    EXPECT_EQ(r2, r.r2After);
    if (r.line[0] != 0)
      EXPECT_NE(run.out.find(r.line), std::string::npos) << run.out;
    else
      EXPECT_EQ(run.out.find("Setting the maximal"), std::string::npos) << run.out;
    const bool warned =
        err.find("There are states with zero reward thus it is not possible to evaluate U[t,oo][r1,r2]!") !=
        std::string::npos;
    EXPECT_EQ(warned, std::string(r.structure) == "inA") << err;
  }
  // Without the option nothing changes and nothing is printed.
  RewardedNet net(kOneStep, kTime);
  double t2 = inf;
  double r2 = 2;
  const CslRun run = net.checkWith<ChainChecker>("P=? [ F B>0 ];", [&](ChainChecker& checker) {
    Chain copy(*net.chain);
    CslVector scratch(net.chain->getStateIndex().getStateNr(), true);
    checker.checkBounds(copy, net.chain->rewardStructures.at("time"), 0, t2, 0, r2, scratch);
  });
  EXPECT_EQ(t2, inf);
  EXPECT_EQ(r2, 2);
  EXPECT_EQ(run.out.find("Setting the maximal"), std::string::npos);
}

TEST(CslRewards, RefusedIntervalsAndBounds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* const msg = "given time and reward intervals are not consistent - time\\[%s\\] reward\\[%s\\]";
  struct Row {
    const char* formula;
    const char* time;
    const char* reward;
  };
  const Row rows[] = {
      {"P{\"time\"}=? [ F [0,0][0,1] B>0 ]", "0.000000,0.000000", "0.000000,1.000000"},
      {"P{\"time\"}=? [ F [0,oo][0,0] B>0 ]", "0.000000,inf", "0.000000,0.000000"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.formula);
    RewardedNet net(kOneStep, kTime);
    char pattern[256];
    std::snprintf(pattern, sizeof pattern, msg, r.time, r.reward);
    EXPECT_EXIT(net.check(r.formula), testing::ExitedWithCode(1), pattern);
  }
  RewardedNet net(kOneStep, kTime);
  EXPECT_EXIT(net.check("P{\"time\"}=? [ F [0,oo][0,A] B>0 ]"), testing::ExitedWithCode(1),
              "functions defining the lower bound of temporal operators are not allowed to contains place name!");
  // A bound may name a constant of the formula file.
  const CslRun run = net.check("const double LIM := 1; P{\"time\"}=? [ F [0,oo][0,LIM] B>0 ]");
  ASSERT_EQ(run.values.size(), 1u) << run.out;
  EXPECT_NEAR(run.values[0], 1 - e1, 5e-3);
}

TEST(CslRewards, ThreadsAndOrderDoNotChangeTheValues) {
  const std::string a = "P{\"time\"}=? [ F [0,oo][0.5,1] B>0 ]";
  const std::string b = "R{\"time\"}=? [ F B>0 ]";
  const std::string c = "P{\"time\"}=? [ F [0,oo][1,oo] B>0 ]";
  std::vector<std::vector<double>> first;
  {
    RewardedNet net(kOneStep, kTime);
    first = net.check(a + ";" + b + ";" + c, nullptr, 1).printed;
  }
  {
    RewardedNet net(kOneStep, kTime);
    const CslRun run = net.check(a + ";" + b + ";" + c, nullptr, 4);
    ASSERT_EQ(run.printed.size(), 3u);
    for (size_t k = 0; k < 3; ++k)
      for (size_t i = 0; i < first[k].size(); ++i) EXPECT_NEAR(run.printed[k][i], first[k][i], 1e-12);
  }
  {
    RewardedNet net(kOneStep, kTime);
    const CslRun run = net.check(c + ";" + b + ";" + a, nullptr, 1);
    ASSERT_EQ(run.printed.size(), 3u);
    for (size_t k = 0; k < 3; ++k)
      for (size_t i = 0; i < first[k].size(); ++i) EXPECT_NEAR(run.printed[2 - k][i], first[k][i], 1e-12);
  }
}

}  // namespace
