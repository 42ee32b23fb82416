// The steady state over terminal components: dead states, several terminal
// components, vanishing states, per-state mode with and without rewards,
// and the Kanban reference values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/ctmc/solver/SolverNets.h"
#include "analyser/dd_alg/BFSReach.h"
#include "analyser/sidd/ExtractionMULTI.h"

namespace {

using namespace kelvor::test;
using namespace kelvor::ctmc;

// S leads with rate 1 each to the dead A and the dead B.
const char* const kTwoDead = R"(spn [fork] {
places: S = 1; A = 0; B = 0;
transitions:
  ta : [S >= 1] : [S - 1] & [A + 1] : 1;
  tb : [S >= 1] : [S - 1] & [B + 1] : 1;
})";

// The marking of a one-token net with the token on place k.
Marking token(size_t places, size_t k) {
  Marking m(places, 0);
  m[k] = 1;
  return m;
}

struct SteadyState : testing::Test {
  void TearDown() override {
    MVE::diag = nullptr;
    kelvor::sidd::ExtractionMULTI::getInstance().reset();
  }
};

TEST_F(SteadyState, ADeadStateIsReachedWithoutASteadyStateSolve) {
  ChainKit kit(R"(spn [two_places] {
places: P1 = 1; P2 = 0;
transitions:
  T : [P1 >= 1] : [P1 - 1] & [P2 + 1] : 1;
})");
  SolverOptions solverOptions(kit.options);
  auto chain = kit.chain();
  Choices choices;
  for (auto* gen : choices.all()) {
    const SteadyRun run = steadyState(*chain, *gen);
    EXPECT_EQ(run.pi.at({0, 1}), 1.0);
    EXPECT_EQ(run.pi.at({1, 0}), 0.0);
    EXPECT_NE(run.out.find("\n-> Found trivial terminal SCCs: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Probability to reach dead state : 1.000000\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Starting numerical"), std::string::npos) << run.out;
  }
}

TEST_F(SteadyState, TwoDeadStatesShareTheMass) {
  ChainKit kit(kTwoDead);
  SolverOptions solverOptions(kit.options);
  auto chain = kit.chain();
  Choices choices;
  for (auto* gen : choices.all()) {
    const SteadyRun run = steadyState(*chain, *gen);
    EXPECT_NEAR(run.pi.at(token(3, 1)), 0.5, 1e-6);
    EXPECT_NEAR(run.pi.at(token(3, 2)), 0.5, 1e-6);
    EXPECT_EQ(run.pi.at(token(3, 0)), 0.0);
    EXPECT_EQ(occurrences(run.out, "Probability to reach dead state : 0.500000\n"), 2) << run.out;
  }
}

TEST_F(SteadyState, TwoTerminalComponentsAreWeightedByTheirReachProbabilities) {
  ChainKit kit(kTwoComponents);
  SolverOptions solverOptions(kit.options);
  auto chain = kit.chain();
  Choices choices;
  const double expected[5] = {0, 0.25 / 3, 0.5 / 3, 0.75 * 0.8, 0.75 * 0.2};
  for (auto* gen : choices.all()) {
    SCOPED_TRACE(gen->getDesc());
    const SteadyRun run = steadyState(*chain, *gen, 2);
    double total = 0;
    for (size_t k = 0; k < 5; ++k) {
      EXPECT_NEAR(run.pi.at(token(5, k)), expected[k], 1e-6) << k;
      total += run.pi.at(token(5, k));
    }
    EXPECT_NEAR(total, 1, 1e-9);
    EXPECT_EQ(occurrences(run.out, "\n-> Found terminal SCC: "), 2) << run.out;
    EXPECT_EQ(occurrences(run.out, " is ergodic ? 0\n"), 2) << run.out;
    EXPECT_NE(run.out.find("prob 0.250000\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("prob 0.750000\n"), std::string::npos) << run.out;
  }
}

// The vanishing p1 splits 1 : 2 between p2 and p3; it holds no mass.
TEST_F(SteadyState, VanishingStatesPassTheirMassOn) {
  ChainKit kit(kGspn);
  SolverOptions solverOptions(kit.options);
  auto chain = stochasticChain(kit);
  Choices choices;
  const SteadyRun run = steadyState(*chain, choices.jacobi, 2);
  EXPECT_NEAR(run.pi.at(token(5, 0)), 0.5, 1e-5);
  EXPECT_NEAR(run.pi.at(token(5, 2)), 1.0 / 6, 1e-5);
  EXPECT_NEAR(run.pi.at(token(5, 3)), 1.0 / 3, 1e-5);
  EXPECT_EQ(run.pi.at(token(5, 1)), 0.0);
  EXPECT_NE(run.out.find("\nnot backward closed\n"), std::string::npos) << run.out;
}

TEST_F(SteadyState, PerStateModeGivesTheLongRunProbabilityOfTheSetFromEveryState) {
  Choices choices;
  {
    ChainKit kit(kCounter);
    SolverOptions solverOptions(kit.options);
    auto chain = kit.chain();
    const vesk::idd::Idd full = kit.dd({kit.initial()});
    for (auto* gen : choices.all()) {
      const SteadyRun run = steadyState(*chain, *gen, 1, false, &full);
      for (const auto& [m, p] : run.pi) EXPECT_NEAR(p, 8.0 / 13, 1e-6) << gen->getDesc();
      EXPECT_NE(run.out.find("not complete  is ergodic ? 1\n"), std::string::npos) << run.out;
    }
  }
  ChainKit kit(kTwoComponents);
  SolverOptions solverOptions(kit.options);
  auto chain = kit.chain();
  const vesk::idd::Idd interest = kit.dd({token(5, 2), token(5, 3)});
  const vesk::idd::Idd nowhere = kit.dd({token(5, 0)});
  for (auto* gen : choices.all()) {
    SCOPED_TRACE(gen->getDesc());
    const SteadyRun run = steadyState(*chain, *gen, 1, false, &interest);
    const double expected[5] = {0.25 * 2 / 3 + 0.75 * 0.8, 2.0 / 3, 2.0 / 3, 0.8, 0.8};
    for (size_t k = 0; k < 5; ++k) EXPECT_NEAR(run.pi.at(token(5, k)), expected[k], 1e-6) << k;
    // A set that meets no terminal component.
    const SteadyRun none = steadyState(*chain, *gen, 1, false, &nowhere);
    for (const auto& [m, p] : none.pi) EXPECT_EQ(p, 0.0);
  }
}

TEST_F(SteadyState, RewardsWeighTheLongRunProbabilities) {
  Choices choices;
  {
    ChainKit kit(kTwoComponents);
    SolverOptions solverOptions(kit.options);
    auto chain = kit.chain();
    chain->addRewards(readRewards(kit, "rewards [r] { B1 >= 1 : 2 ; }\n"));
    const RewardBlocks* r = &chain->rewardStructures.at("r");
    for (auto* gen : choices.all()) {
      SCOPED_TRACE(gen->getDesc());
      const SteadyRun complete = steadyState(*chain, *gen, 1, true, nullptr, r);
      for (size_t k = 0; k < 5; ++k)
        EXPECT_NEAR(complete.pi.at(token(5, k)), k == 3 ? 0.75 * 0.8 * 2 : 0.0, 1e-6) << k;
      EXPECT_NE(complete.out.find("States with non-zero reward : 1\n"), std::string::npos) << complete.out;
      // The component without reward is skipped after its line.
      const SteadyRun perState = steadyState(*chain, *gen, 1, false, nullptr, r);
      const double expected[5] = {0.75 * 1.6, 0, 0, 1.6, 1.6};
      for (size_t k = 0; k < 5; ++k) EXPECT_NEAR(perState.pi.at(token(5, k)), expected[k], 1e-6) << k;
      EXPECT_EQ(occurrences(perState.out, "not complete  is ergodic ? 0\n"), 2) << perState.out;
    }
  }
  ChainKit kit(kTwoDead);
  SolverOptions solverOptions(kit.options);
  auto chain = kit.chain();
  chain->addRewards(readRewards(kit, "rewards [r] { A >= 1 : 5 ; }\n"));
  const RewardBlocks* r = &chain->rewardStructures.at("r");
  for (auto* gen : choices.all()) {
    const SteadyRun run = steadyState(*chain, *gen, 1, false, nullptr, r);
    EXPECT_NEAR(run.pi.at(token(3, 0)), 2.5, 1e-6);
    EXPECT_NEAR(run.pi.at(token(3, 1)), 5, 1e-12);
    EXPECT_EQ(run.pi.at(token(3, 2)), 0.0);
    EXPECT_NE(run.out.find("\n1will be ignored!\n"), std::string::npos) << run.out;
    EXPECT_EQ(occurrences(run.out, "Reward of dead state : 5.000000\n"), 1) << run.out;
    const SteadyRun complete = steadyState(*chain, *gen, 1, true, nullptr, r);
    EXPECT_NEAR(complete.pi.at(token(3, 1)), 2.5, 1e-6);
    EXPECT_EQ(complete.pi.at(token(3, 2)), 0.0);
  }
}

// A state no rate leaves keeps the mass it gets, whatever the net's
// structure says: in stuck, t is enabled in a = 1 but its rate b is 0 there,
// so the chain never leaves its start; lone has one marking and no enabled
// transition.
TEST_F(SteadyState, AStateNoRateLeavesIsAbsorbing) {
  struct Net {
    const char* andl;
    std::vector<std::pair<Marking, double>> pi;
  };
  const Net nets[] = {
      {R"(spn [stuck] { places: a = 1; b = 0; transitions:
        t : [a >= 1] : [a - 1] & [b + 1] : b;
        u : [b >= 1] : [b - 1] & [a + 1] : 1; })",
       {{{1, 0}, 1.0}, {{0, 1}, 0.0}}},
      {R"(spn [lone] { places: p = 0; q = 1; transitions: t : [p >= 1] : [p - 1] & [q + 1] : 2; })", {{{0, 1}, 1.0}}},
  };
  Choices choices;
  for (const Net& net : nets) {
    ChainKit kit(net.andl);
    SolverOptions solverOptions(kit.options);
    auto chain = kit.chain();
    for (auto* gen : choices.all()) {
      SCOPED_TRACE(std::string(net.andl).substr(0, 12) + " " + gen->getDesc());
      const SteadyRun run = steadyState(*chain, *gen);
      ASSERT_EQ(run.pi.size(), net.pi.size());
      for (const auto& [m, p] : net.pi) EXPECT_EQ(run.pi.at(m), p);
      EXPECT_NE(run.out.find("Probability to reach dead state : 1.000000\n"), std::string::npos) << run.out;
      EXPECT_EQ(run.out.find("nan"), std::string::npos) << run.out;
    }
  }
  // From every state of stuck the chain ends in a = 1: the long-run
  // probability of a > 0 is 1 everywhere.
  ChainKit kit(nets[0].andl);
  SolverOptions solverOptions(kit.options);
  auto chain = kit.chain();
  const vesk::idd::Idd a = kit.dd({{1, 0}});
  const SteadyRun run = steadyState(*chain, choices.jacobi, 1, false, &a);
  EXPECT_EQ(run.pi.at({1, 0}), 1.0);
  EXPECT_NEAR(run.pi.at({0, 1}), 1.0, 1e-9);
}

// p0 = p4 = 1 is tangible; two markings are dead: p3 = 2, and p2 = p3 = 1,
// which is also entered through the vanishing p1 = p3 = 1. From the start
// t2, t3, t5 fire at 1, 1, 2: t2 leads to p0 = p3 = 1 and on to p3 = 2; t5
// through p0 = p1 = 1 (vanishing) and p0 = p2 = 1 to p2 = p3 = 1; t3 to
// p3 = p4 = 1, where t0, t2, t4 (2, 1, 1.5) lead to p3 = 2 and t5 (2) to
// p2 = p3 = 1. So p3 = 2 is reached with 1/4 + 1/4 * 4.5/6.5 = 11/26.
const char* const kDeadBehindVanishing = R"(gspn [g9] {
places: p0 = 1; p1 = 0; p2 = 0; p3 = 0; p4 = 1;
transitions:
  t0 : [p4 >= 1] & [p0 < 1] : [p4 - 1] & [p0 + 1] : 2;
  t1 : [p1 >= 1] & [p0 < 1] : [p1 - 1] & [p0 + 1] : 1;
  t2 : [p4 >= 1] & [p3 < 2] : [p4 - 1] & [p3 + 1] : 1;
  t3 : [p0 >= 1] & [p3 < 2] : [p0 - 1] & [p3 + 1] : 1+p2;
  t4 : [p4 >= 1] & [p0 < 1] : [p4 - 1] & [p0 + 1] : 0.5*p4+1;
  t5 : [p4 >= 1] & [p1 < 1] : [p4 - 1] & [p1 + 1] : 2;
  t6 : [p1 >= 1] & [p2 < 2] : [p1 - 1] & [p2 + 1] : ImmediateFiring(2);
})";

TEST_F(SteadyState, ADeadMarkingEnteredThroughAVanishingOneIsWeighted) {
  ChainKit kit(kDeadBehindVanishing);
  SolverOptions solverOptions(kit.options);
  auto chain = stochasticChain(kit);
  const Marking three = {0, 0, 0, 2, 0}, twoThree = {0, 0, 1, 1, 0};
  Choices choices;
  for (bool sparse : {false, true}) {
    solverOptions.sparse.setValue(sparse);
    for (uint32_t threads : {1u, 2u}) {
      SCOPED_TRACE(std::to_string(sparse) + " " + std::to_string(threads));
      const SteadyRun run = steadyState(*chain, choices.jacobi, threads);
      EXPECT_NEAR(run.pi.at(three), 11.0 / 26, 1e-6);
      EXPECT_NEAR(run.pi.at(twoThree), 15.0 / 26, 1e-6);
      for (const auto& [m, p] : run.pi) {
        if (m != three && m != twoThree) {
          EXPECT_EQ(p, 0.0);
        }
      }
      EXPECT_EQ(occurrences(run.out, "Probability to reach dead state : "), 2) << run.out;
    }
  }
}

// The decomposition marks the pieces that are no terminal component with
// "._"; their run ends with a line end before the next line.
TEST_F(SteadyState, TheProgressMarksEndTheirLine) {
  ChainKit kit(R"(spn [die] { places: a = 1; b = 0; transitions: t : [a >= 1] : [a - 1] & [b + 1] : 1; })");
  SolverOptions solverOptions(kit.options);
  auto chain = kit.chain();
  Choices choices;
  const SteadyRun run = steadyState(*chain, choices.jacobi);
  EXPECT_EQ(run.pi.at({0, 1}), 1.0);
  const size_t at = run.out.find("._");
  ASSERT_NE(at, std::string::npos) << run.out;
  EXPECT_EQ(run.out.substr(at, 3), "._\n") << run.out;
}

// --- Kanban, against values of an independent solver ---

std::string exampleText(const std::string& name) {
  const char* dir = std::getenv("KELVOR_SOURCE_DIR");
  std::ifstream in(std::filesystem::path(dir != nullptr ? dir : ".") / "examples" / name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The expectation of the summed token counts of the places under the
// steady state of the net with N = 3.
void checkKanban(const std::string& file, const std::vector<std::string>& places, double reference, double tolerance) {
  std::string text = exampleText(file);
  ASSERT_FALSE(text.empty()) << file;
  const size_t at = text.find("int N = 2;");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 10, "int N = 3;");
  ChainKit kit(text);
  SolverOptions solverOptions(kit.options);
  using NetDD = kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>;
  vesk::idd::Idd rs;
  {
    NetDD netDD(*kit.net.net, *kit.net.plOrder, *kit.net.trOrder, kit.builder, false);
    kelvor::dd_alg::BFSReach<NetDD> bfs(netDD, 1000);
    testing::internal::CaptureStderr();
    rs = bfs.fwdReach(kit.net.m0());
    testing::internal::GetCapturedStderr();
  }
  kelvor::ctmc::FiniteCTMCModel chain(*kit.net.net, *kit.net.plOrder, *kit.net.trOrder, kit.builder, rs, kit.net.m0(),
                                      0);
  ASSERT_EQ(chain.getStateIndex().getStateNr(), 58400u);
  std::vector<uint32_t> columns;
  for (const std::string& p : places) columns.push_back(kit.net.p(p)->getIdx());
  Choices choices;
  for (auto* gen : choices.all()) {
    const SteadyRun run = steadyState(chain, *gen, 4);
    const std::vector<Marking> states = markingsByIndex(chain);
    double e = 0;
    for (size_t i = 0; i < states.size(); ++i)
      for (uint32_t c : columns) e += run.byIndex[i] * states[i][c];
    EXPECT_NEAR(e, reference, tolerance * reference) << file << " " << gen->getDesc();
  }
}

// To 1e-7: the change test alone stops kanban.andl's iteration 1.7e-7 off.
TEST_F(SteadyState, KanbanMeetsTheReferenceValues) {
  checkKanban("kanban_benchmark.andl", {"Pm1", "Pback1", "Pout1"}, 2.722114476696833, 1e-7);
  checkKanban("kanban.andl", {"Pkan1"}, 0.275195638491982, 1e-7);
}

}  // namespace
