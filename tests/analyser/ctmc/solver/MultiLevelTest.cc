// The Jacobi solver over reward levels: its vectors span every level, and
// the multi-level extraction holds exactly for the solver's life.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>
#include <string>

#include "analyser/ctmc/chain/FiniteMarkovRewardModel.h"
#include "analyser/ctmc/solver/LinearEquationSystemSolverMultiFullDiag.h"
#include "analyser/ctmc/solver/SolverNets.h"
#include "analyser/sidd/ExtractionMULTI.h"

namespace {

using namespace kelvor::test;
using namespace kelvor::ctmc;
using kelvor::sidd::ExtractionMULTI;

// Four states, A = 3 down to 0; one step below the bound gives 3 levels.
const char* const kFour = R"(spn [four] {
places: A = 3; B = 0;
transitions:
  go : [A >= 1] : [A - 1] & [B + 1] : 1;
  back : [B >= 1] : [B - 1] & [A + 1] : 2;
})";

struct MultiLevel : testing::Test {
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ExtractionMULTI::getInstance().reset();
    base = kit.chain();
    base->addRewards(readRewards(kit, "rewards [r] { true : 1 ; }\n"));
    testing::internal::CaptureStdout();
    model = std::make_unique<FiniteMarkovRewardModel>(*base, base->rewardStructures.at("r"), 1.0, 1, 0.0);
    testing::internal::GetCapturedStdout();
  }
  void TearDown() override {
    MVE::diag = nullptr;
    ExtractionMULTI::getInstance().reset();
  }
  ChainKit kit{kFour};
  SolverOptions solverOptions{kit.options};
  std::unique_ptr<FiniteCTMCModel> base;
  std::unique_ptr<FiniteMarkovRewardModel> model;
};

using Solver = LinearEquationSystemSolverMultiFullDiag<C21, C22>;

TEST_F(MultiLevel, VectorsSpanEveryLevelAndTheExtractionLastsAsLongAsTheSolver) {
  ASSERT_EQ(model->levels, 3u);
  const unsigned long n = model->getStateIndex().getStateNr();
  ASSERT_EQ(n, 4u);
  const std::vector<Marking> states = markingsByIndex(*model);
  ProbVector result(3 * n, true), diag(3 * n, true);
  result = 9.0;
  ComputationVectors vectors;
  vectors.result = &result;
  vectors.diag = &diag;
  testing::internal::CaptureStdout();
  {
    Solver solver(model.get(), 3, vectors);
    EXPECT_EQ(solver.getEngine().threads(), 3u);
    const ExtractionMULTI& multi = ExtractionMULTI::getInstance();
    EXPECT_EQ(multi.copyCount, 3u);
    EXPECT_EQ(multi.statesPerCopy, 4u);
    EXPECT_EQ(solver.tmp()->getSize(), 12u);
    EXPECT_EQ(solver.b()->getSize(), 12u);
    vesk::idd::Idd two = kit.dd({states[2]});
    solver.setInitialStates(two);
    for (unsigned long i = 0; i < 3 * n; ++i) EXPECT_EQ(result[i], i % 4 == 2 ? 1.0 : 0.0) << i;
    solver.setTrivialStates(two);
    for (unsigned long i = 0; i < 3 * n; ++i) EXPECT_EQ((*solver.b())[i], i % 4 == 2 ? 1.0 : 0.0) << i;
    vesk::idd::Idd none;
    solver.setAbsorbingStates(none);
    EXPECT_EQ(MVE::diag, &diag);
  }
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Computing exit rates  ..."), std::string::npos) << out;
  const ExtractionMULTI& multi = ExtractionMULTI::getInstance();
  EXPECT_EQ(multi.copyCount, 1u);
  EXPECT_EQ(multi.statesPerCopy, 0u);
  EXPECT_FALSE(multi.thresholdSet);
}

// x = b + D^-1 R x over the level-expanded matrix, solved densely: the
// probability, per state and level, of reaching state 0 before the top
// level stops the process.
std::vector<double> denseSolve(const std::vector<RateEntry>& q, const std::vector<double>& b) {
  const size_t n = b.size();
  std::vector<double> exits(n, 0.0);
  for (const RateEntry& e : q) exits[e.row] += e.rate;
  std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0.0));
  for (size_t i = 0; i < n; ++i) {
    a[i][i] = 1;
    a[i][n] = b[i];
  }
  for (const RateEntry& e : q) a[e.row][e.col] -= e.rate / exits[e.row];
  return solveAugmented(std::move(a));
}

TEST_F(MultiLevel, TheSolveEqualsADenseLevelExpandedSolve) {
  const unsigned long n = model->getStateIndex().getStateNr();
  // The entries of the net's own transitions, from the chain the levels copy.
  const std::vector<Marking> states = markingsByIndex(*this->base);
  const std::vector<RateEntry> base = rateEntries(kit, *this->base, states);
  const std::vector<RateEntry> q = levelExpanded(base, std::vector<double>(n, 1.0), 3, true, 1.0);
  vesk::idd::Idd target = kit.dd({kit.initial()});
  std::vector<double> b(3 * n, 0.0);
  for (unsigned long i = 0; i < n; ++i)
    if (states[i] == kit.initial())
      for (int level = 0; level < 3; ++level) b[level * n + i] = 1;
  const std::vector<double> want = denseSolve(q, b);
  // Two solvers, one after the other, on one model: the first one's end
  // resets the extraction, which the second must set up again.
  for (uint32_t threads : {1u, 3u}) {
    ProbVector result(3 * n, true), diag(3 * n, true);
    ComputationVectors vectors;
    vectors.result = &result;
    vectors.diag = &diag;
    testing::internal::CaptureStdout();
    {
      Solver solver(model.get(), threads, vectors);
      solver.setTrivialStates(target);
      solver.setInitialStates(target);
      vesk::idd::Idd none;
      solver.setAbsorbingStates(none);
      solver.solve(0);
    }
    testing::internal::GetCapturedStdout();
    // The stop test bounds the last step's relative change by 1e-6; the
    // distance to the fixed point is that divided by the contraction gap.
    for (unsigned long i = 0; i < 3 * n; ++i)
      EXPECT_NEAR(result[i], want[i], 1e-5 * want[i]) << threads << " entry " << i;
  }
}

using MultiLevelDeathTest = MultiLevel;

TEST_F(MultiLevelDeathTest, TheSparseEngineIsRefused) {
  solverOptions.sparse.setValue(true);
  const unsigned long n = model->getStateIndex().getStateNr();
  ProbVector result(3 * n, true), diag(3 * n, true);
  ComputationVectors vectors;
  vectors.result = &result;
  vectors.diag = &diag;
  EXPECT_EXIT(
      {
        Solver solver(model.get(), 1, vectors);
        solver.checkEngineSupport();
      },
      testing::ExitedWithCode(1), "Linear equation solver does not support the sparse engine!");
}

}  // namespace
