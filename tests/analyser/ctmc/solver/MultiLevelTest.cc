// The Jacobi solver over reward levels: its vectors span every level, and
// the multi-level extraction holds exactly for the solver's life.
#include <gtest/gtest.h>

#include <memory>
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
