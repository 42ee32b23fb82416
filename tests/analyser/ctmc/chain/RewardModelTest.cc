// The reward-level model: its lower level, its reward transitions and their
// rates, its printout, the multi-copy extraction settings it leaves behind,
// the source chain left alone, and the refused discretisations.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analyser/ctmc/ChainNets.h"
#include "analyser/ctmc/chain/FiniteMarkovRewardModel.h"
#include "analyser/sidd/ExtractionMULTI.h"
#include "common/auxi/PhysicalMemory.h"
#include "common/exc/Exc.h"

using namespace kelvor::test;
using kelvor::ctmc::FiniteCTMCModel;
using kelvor::ctmc::FiniteMarkovRewardModel;
using kelvor::sidd::ExtractionMULTI;

namespace {

// Three states (2,0), (1,1), (0,2) over p, q.
const char* const kNet = R"(spn [mrm] {
places: p = 2; q = 0;
transitions:
  a : [p >= 1] : [p - 1] & [q + 1] : 1;
  b : [q >= 1] : [q - 1] & [p + 1] : 2;
})";

// "work": two disjoint state rewards, one pseudo-transition each; "fire":
// a transition reward only.
const char* const kRewards =
    "rewards [work] { p >= 1 : 3 * p ; q >= 2 : 4 ; }\n"
    "rewards [fire] { [a] true : 2 ; }\n";

class RewardModel : public ::testing::Test {
 protected:
  void SetUp() override {
    ExtractionMULTI::getInstance().reset();
    testing::internal::CaptureStdout();
    chain = kit.chain();
    chain->addRewards(readRewards(kit, kRewards));
    testing::internal::GetCapturedStdout();
  }
  void TearDown() override { ExtractionMULTI::getInstance().reset(); }

  // The model over the named structure of source, with what it printed.
  std::unique_ptr<FiniteMarkovRewardModel> build(const FiniteCTMCModel& source, const std::string& structure,
                                                 double upper, uint32_t steps, double lower,
                                                 std::string* printed = nullptr) {
    testing::internal::CaptureStdout();
    auto model =
        std::make_unique<FiniteMarkovRewardModel>(source, source.rewardStructures.at(structure), upper, steps, lower);
    const std::string out = testing::internal::GetCapturedStdout();
    if (printed != nullptr) *printed = out;
    return model;
  }

  ChainKit kit{kNet};
  std::unique_ptr<FiniteCTMCModel> chain;
};

using RewardModelDeathTest = RewardModel;

std::vector<uint32_t> values(const vesk::ulist::UList& list) {
  std::vector<uint32_t> r;
  for (uint32_t v : list) r.push_back(v);
  return r;
}

TEST_F(RewardModel, LowerLevelOfTheBound) {
  struct Case {
    double lower;
    uint32_t level;
    const char* interval;  // as the closing line prints it
  };
  // upper 10, steps 5: width 2; floor(5 * lower / 10) + 1 inside.
  const Case cases[] = {
      {0, 0, "[0,10]"},
      {10, 5, "[10,10]"},         // the upper bound itself: steps
      {12, 6, "[12,10]"},         // beyond: steps + 1
      {1e300, 6, "[1e+300,10]"},  // far beyond
      {0.1, 1, "[0.1,10]"},
      {2, 2, "[2,10]"},  // on a level edge
      {2.5, 2, "[2.5,10]"},
      {5, 3, "[5,10]"},
      {9.99, 5, "[9.99,10]"},
      // Down to -upper / steps still the first level.
      {-1, 0, "[-1,10]"},
      {-2, 0, "[-2,10]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lower);
    std::string out;
    auto model = build(*chain, "work", 10, 5, c.lower, &out);
    EXPECT_EQ(model->levels, 7u);
    EXPECT_DOUBLE_EQ(model->levelWidth, 2);
    EXPECT_EQ(model->lowerBound, c.lower);
    EXPECT_EQ(model->upperBound, 10);
    EXPECT_EQ(model->lowerLevel, c.level);
    const std::string line = std::string("MRM created! reward interval J ") + c.interval + " reward levels [" +
                             std::to_string(c.level) + ",7]\n";
    ASSERT_GE(out.size(), line.size());
    EXPECT_EQ(out.substr(out.size() - line.size()), line);
  }
}

TEST_F(RewardModel, RewardTransitionsPrintoutAndSettings) {
  const uint32_t records = chain->numberOfTransitions();
  const uint32_t stochastic = chain->getStochasticTransitions().size();
  const std::vector<uint32_t> pseudo = values(chain->rewardStructures.at("work").first.at(0).transitions);
  ASSERT_EQ(pseudo.size(), 2u);

  std::string out;
  auto model = build(*chain, "work", 10, 5, 0, &out);
  // One reward transition per pseudo-transition, rate reward / 2, in block
  // order: 3 * p where p >= 1, then 4 where q >= 2.
  EXPECT_EQ(out,
            "add reward transition \n((3 * p)/2)"
            "add reward transition \n(4/2)"
            "MRM created! reward interval J [0,10] reward levels [0,7]\n");
  EXPECT_EQ(values(model->levelTransitions), (std::vector<uint32_t>{records, records + 1}));
  EXPECT_EQ(model->numberOfTransitions(), records + 2);
  EXPECT_EQ(model->getStochasticTransitions().size(), stochastic + 2);
  EXPECT_EQ(model->getStochasticTransitions().back(), records + 1);
  EXPECT_EQ(model->levels, 7u);
  EXPECT_EQ(model->lowerLevel, 0u);
  // Where each one fires, from the markings alone.
  const Marking states[] = {{2, 0}, {1, 1}, {0, 2}};
  const States where[] = {{{2, 0}, {1, 1}}, {{0, 2}}};
  for (uint32_t k = 0; k < 2; ++k) {
    const uint32_t t = records + k;
    EXPECT_TRUE(vesk::idd::equal(model->enablingSets.at(t), kit.dd(where[k]))) << k;
    for (const Marking& m : states) {
      if (where[k].count(m) == 0) continue;
      EXPECT_DOUBLE_EQ(rateIn(*model, t, m), k == 0 ? 1.5 * m[0] : 2.0) << testing::PrintToString(m);
    }
  }

  const ExtractionMULTI& extraction = ExtractionMULTI::getInstance();
  EXPECT_EQ(extraction.statesPerCopy, 3u);
  EXPECT_EQ(extraction.copyCount, 7u);
  EXPECT_TRUE(extraction.thresholdSet);
  EXPECT_EQ(extraction.transitionThreshold, records);
  EXPECT_EQ(extraction.rewardTransitions, (std::map<unsigned, unsigned>{{records, records}}));

  // The source keeps its records, rates and structures, while the model
  // lives and after it is gone.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(chain->numberOfTransitions(), records);
    EXPECT_EQ(chain->getRateFunctions().size(), records);
    EXPECT_EQ(chain->enablingSets.size(), records);
    EXPECT_EQ(chain->getStochasticTransitions().size(), stochastic);
    EXPECT_TRUE(chain->addedStochasticTransitions.empty());
    EXPECT_EQ(chain->rewardStructures.size(), 2u);
    EXPECT_EQ(values(chain->rewardStructures.at("work").first.at(0).transitions), pseudo);
    EXPECT_DOUBLE_EQ(rateIn(*chain, pseudo[0], {2, 0}), 6);
    model.reset();
  }
}

TEST_F(RewardModel, ALaterModelKeepsTheThresholdUntilReset) {
  const uint32_t records = chain->numberOfTransitions();
  auto first = build(*chain, "work", 10, 5, 0);
  // Built on the first model: its reward transitions come after the
  // first one's.
  auto second = build(*first, "work", 6, 2, 3);
  EXPECT_EQ(values(second->levelTransitions), (std::vector<uint32_t>{records + 2, records + 3}));
  EXPECT_EQ(second->lowerLevel, 2u);
  ExtractionMULTI& extraction = ExtractionMULTI::getInstance();
  EXPECT_EQ(extraction.transitionThreshold, records);
  EXPECT_EQ(extraction.copyCount, 4u);
  EXPECT_EQ(extraction.rewardTransitions,
            (std::map<unsigned, unsigned>{{records, records}, {records + 2, records + 2}}));

  extraction.reset();
  auto third = build(*first, "work", 10, 5, 0);
  EXPECT_EQ(extraction.transitionThreshold, records + 2);
  EXPECT_EQ(extraction.rewardTransitions, (std::map<unsigned, unsigned>{{records + 2, records + 2}}));
}

TEST_F(RewardModel, TransitionRewardsOnlyAddNoRewardTransition) {
  const uint32_t records = chain->numberOfTransitions();
  std::string out;
  auto model = build(*chain, "fire", 10, 5, 0, &out);
  EXPECT_EQ(out, "MRM created! reward interval J [0,10] reward levels [0,7]\n");
  EXPECT_TRUE(model->levelTransitions.empty());
  EXPECT_EQ(model->numberOfTransitions(), records);
  EXPECT_EQ(model->rewardBlocks.first.size(), 0u);
  EXPECT_EQ(model->rewardBlocks.second.size(), 1u);
  const ExtractionMULTI& extraction = ExtractionMULTI::getInstance();
  EXPECT_EQ(extraction.statesPerCopy, 3u);
  EXPECT_EQ(extraction.copyCount, 7u);
  EXPECT_FALSE(extraction.thresholdSet);
  EXPECT_EQ(extraction.transitionThreshold, 0xFFFFFFFFu);
  EXPECT_TRUE(extraction.rewardTransitions.empty());
}

// The solvers over the levels hold three vectors of every state in every
// level: a discretisation whose vectors the machine cannot hold is refused
// before the chain is copied.
TEST_F(RewardModel, LevelsBeyondThePhysicalMemoryAreRefusedByTheirCount) {
  vesk::aux::setPhysicalMemory(1 << 20);  // 3 states, 24 bytes each: 14,563 levels
  EXPECT_EQ(build(*chain, "work", 10, 14561, 0)->levels, 14563u);
  try {
    build(*chain, "work", 10, 14562, 0);
    ADD_FAILURE() << "14,564 levels taken on a machine of 1 MB";
  } catch (const vesk::exc::NoFreeExc& e) {
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(e.getMsg().find("a reward model of 14564 reward levels over 3 states"), 0u) << e.getMsg();
  }
  vesk::aux::setPhysicalMemory(0);
}

TEST_F(RewardModelDeathTest, UnrepresentableDiscretisationsAreFatal) {
  struct Case {
    double upper;
    uint32_t steps;
    double lower;
    const char* message;  // a regular expression over stdout and stderr
  };
  const char* const tooSmall =
      "wehen creating MRM the number od discretization steps is to small to reprsent the reward difference!\n$";
  // Refused before any reward transition is added: nothing else printed.
  const char* const noSteps = "^the number of discretization steps of a reward model must be at least 1\n$";
  const Case cases[] = {
      // Below -upper / steps: the level -1 wraps.
      {10, 5, -2.5, tooSmall},
      {10, 5, -3, tooSmall},
      // The level -2^32, whose low 32 bits are 0, is no level either.
      {8, 4, -8589934594.0, tooSmall},
      {10, 0, 0, noSteps},
      {10, 0, 5, noSteps},
      // The number of levels would wrap.
      {10, 0xFFFFFFFEu, 0, "^the number of discretization steps of a reward model must be at most 4294967293\n$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lower);
    EXPECT_EXIT(
        {
          // Standard output into the checked stream too; the fatal error
          // flushes it before it writes.
          std::fflush(stdout);
          dup2(2, 1);
          FiniteMarkovRewardModel(*chain, chain->rewardStructures.at("work"), c.upper, c.steps, c.lower);
        },
        ::testing::ExitedWithCode(1), c.message);
  }
}

}  // namespace
