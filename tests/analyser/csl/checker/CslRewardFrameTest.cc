// The reward operators' frame in the CSL checker: missing structures, the
// time-bounded reward paths still to come, thresholds naming constants, and the quantile's
// level scan over a stub evaluator.
#include <gtest/gtest.h>

#include <cmath>

#include <memory>
#include <string>
#include <vector>

#include "analyser/csl/checker/CslCheckerNets.h"
#include "analyser/ctmc/chain/FiniteMarkovRewardModel.h"
#include "common/exc/Exc.h"

namespace {

using namespace kelvor::test;
using Vectors = ChainChecker::Vectors;

// Every reward formula evaluates to one value in every state.
class ConstantRewards : public ChainChecker {
 public:
  using ChainChecker::ChainChecker;
  void evalRewardFormula(const CslF&, CslVector& result, Vectors&, const RewardBlocks&) override { result = value; }
  double value = 0;
};

// The quantile's evaluator: a reward-level model over [0, 10] in 5 steps
// (7 levels of width 2) whose level l holds levels[l] in every state.
class StubLevels : public ChainChecker {
 public:
  using ChainChecker::ChainChecker;
  Handle evalRewardPathFormula(const RewardBlocks& structure, const CslF&, CslVector&, Vectors& cv) override {
    auto model = std::make_unique<kelvor::ctmc::FiniteMarkovRewardModel>(chain_, structure, 10, 5, 0);
    const unsigned long n = chain_.getStateIndex().getStateNr();
    multi = std::make_unique<CslVector>(model->levels * n, true);
    for (uint32_t l = 0; l < model->levels; ++l)
      for (unsigned long i = 0; i < n; ++i) (*multi)[l * n + i] = levels.at(l);
    cv.result = multi.get();
    return std::make_shared<MRMEvaluator>(std::move(model));
  }
  std::vector<double> levels;
  std::unique_ptr<CslVector> multi;
};

struct RewardNet : CslNet {
  RewardNet() : CslNet(kTwoState), rewards(readRewards(kit, "rewards [r] { A > 0 : 3 ; }\n")) {
    chain->addRewards(rewards);
  }
  kelvor::rewards::RewardMap rewards;
};

TEST(CslRewardFrame, QuantileScansTheLevelsFromTheTop) {
  struct Case {
    std::vector<double> levels;
    const char* line;
  };
  const Case cases[] = {
      // Level 4 is the highest inside [0.1, 0.9]: (7 - 4) * 2.
      {{0, 0.2, 0.4, 0.6, 0.8, 1.0, 1.2}, "\nQ(m0) = 6\n\n"},
      {{0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5}, "\nQ(m0) = 2\n\n"},
      // No level: (L + 1) * width.
      {{5, 5, 5, 5, 5, 5, 5}, "\nQ(m0) = 16\n\n"},
  };
  for (const Case& c : cases) {
    RewardNet net;
    std::cout.precision(6);
    const CslRun run = net.checkWith<StubLevels>("Q{\"r\"} [0.1, 0.9] [ A>0 U [1,1][0,10] B>0 ]",
                                                 [&](StubLevels& checker) { checker.levels = c.levels; });
    EXPECT_NE(run.out.find(c.line), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("number satisfying states: 1\n\n-> the formula is TRUE\n"), std::string::npos);
    EXPECT_TRUE(run.printed.empty());
    EXPECT_EQ(std::cout.precision(), 6);
  }
}

// A reward bound's threshold may name a constant of the formula file.
TEST(CslRewardFrame, RewardBoundSubstitutesItsThreshold) {
  RewardNet net;
  const CslRun run = net.checkWith<ConstantRewards>("const double N := 0.5; R{\"r\"} < N [ C <= 1 ]; R{\"r\"}=? [ S ]",
                                                    [](ConstantRewards& checker) { checker.value = 0.25; });
  EXPECT_NE(run.out.find("number satisfying states: 2\n\n-> the formula is TRUE\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("reward structure: r\n"), std::string::npos);
  ASSERT_EQ(run.printed.size(), 2u);
  EXPECT_EQ(run.printed[1], std::vector<double>(2, 0.25));
}

// Time-bounded paths with a reward bound, judged at the first B-moment in
// I: B is reached at T ~ Exp(2) with the reward 3T.
TEST(CslRewardFrame, TimeBoundedRewardPathsAndMissingStructures) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* text;
    double want;
  };
  const Case cases[] = {
      {"P{\"r\"}=? [ F [0,1][0,2] B>0 ]", 1 - std::exp(-4.0 / 3)},
      {"P{\"r\"}=? [ F [1,1][0,2] B>0 ]", 1 - std::exp(-4.0 / 3)},
      {"P{\"r\"}=? [ F [1,oo][1,oo] B>0 ]", std::exp(-2.0 / 3)},
      // 3T in [1, 2] needs T below 1.
      {"P{\"r\"}=? [ A>0 U [1,2][1,2] B>0 ]", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RewardNet net;
    const CslRun run = net.check(c.text);
    ASSERT_EQ(run.values.size(), 1u) << run.out;
    EXPECT_NEAR(run.values[0], c.want, 5e-3);
  }
  RewardNet net;
  EXPECT_NE(net.check("P{\"r\"} >= 0.5 [ F [0,1][0,2] B>0 ]").out.find("-> the formula is TRUE"), std::string::npos);
  EXPECT_EXIT(net.check("R{\"none\"}=? [ S ]"), testing::ExitedWithCode(1), "unkown reward structur: none \n");
}

}  // namespace
