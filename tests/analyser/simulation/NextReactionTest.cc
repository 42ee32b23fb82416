// The next reaction method's clocks: rescaling to a new rate, a fresh draw
// after a disabling, and a queue that starts every run empty.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "analyser/simulation/SimKit.h"

namespace kelvor::test {
namespace {

using kelvor::simulation::NextReaction;

class Probe : public NextReaction {
 public:
  using NextReaction::NextReaction;
  using NextReaction::rates;
  using NextReaction::reactionQueue;
  using SimAlgorithm::currentTime;
  using SimAlgorithm::lastFired;
  using SimAlgorithm::randomEngine;
  using SimAlgorithm::setTokens;
};

using Built = Restarted<Probe>;

TEST(NextReaction, ARateChangeRescalesTheRemainingTime) {
  Built b("spn [r] { places: p = 1; q = 0; transitions: t : : [q + 1] : 2 * p; }");
  Probe& p = b.probe();
  ASSERT_EQ(p.rates[0], 2.0);
  EXPECT_EQ(p.lastFired, -1);
  p.currentTime = 3.0;
  p.reactionQueue.change(0, 5.0);
  p.setTokens(b.kit.net.p("p")->getIdx(), 2);
  p.checkTransition(0);
  EXPECT_EQ(p.rates[0], 4.0);
  EXPECT_DOUBLE_EQ(p.reactionQueue.getKey(0), 4.0);
  // A rate that counts as zero takes the transition out of the race.
  p.setTokens(b.kit.net.p("p")->getIdx(), 0);
  p.checkTransition(0);
  EXPECT_EQ(p.rates[0], 0.0);
  EXPECT_EQ(p.reactionQueue.getKey(0), NextReaction::kNever);
  EXPECT_EQ(p.selectTransition(), -1);
}

TEST(NextReaction, ATransitionEnabledAgainDrawsAFreshTime) {
  Built b("spn [d] { places: p = 1; q = 0; transitions: t : [p >= 1] : [q + 1] : 1; }");
  Probe& p = b.probe();
  const uint32_t place = b.kit.net.p("p")->getIdx();
  p.reactionQueue.change(0, 7.0);
  p.setTokens(place, 0);
  p.checkTransition(0);
  EXPECT_EQ(p.rates[0], 0.0);
  EXPECT_EQ(p.reactionQueue.getKey(0), NextReaction::kNever);
  p.currentTime = 6.0;
  p.setTokens(place, 1);
  kelvor::simulation::RandomEngine twin = p.randomEngine;
  const double expected = 6.0 - std::log(1.0 - kelvor::simulation::uniform01(twin));
  p.checkTransition(0);
  EXPECT_EQ(p.reactionQueue.getKey(0), expected);
  EXPECT_EQ(p.selectTransition(), 0);
}

// A transition with a stale key from the last run would be chosen while
// disabled; the queue is emptied at every run start.
TEST(NextReaction, EveryRunStartsFromAnEmptyQueue) {
  Built b("spn [e] { places: a = 1; b = 0; transitions: t : [a >= 1] : [a - 1] & [b + 1] : 1; }");
  Probe& p = b.probe();
  ASSERT_TRUE(p.reactionQueue.contains(0));
  b.sim->setTempInitialMarking(std::vector<unsigned>{0, 0});
  const auto& step = b.sim->next(true);
  EXPECT_TRUE(p.reactionQueue.empty());
  EXPECT_EQ(p.rates[0], 0.0);
  EXPECT_TRUE(step.ended);
  EXPECT_EQ(step.time, NextReaction::kNever);
  EXPECT_EQ(p.selectTransition(), -1);
  b.sim->next(false);
  EXPECT_EQ(step.marking->get(1), 0u);
}

TEST(NextReaction, ANetOfDeterministicTransitionsOnlyRunsToItsEnd) {
  ChainKit kit(
      "spn [det] { places: a = 1; b = 0; transitions: d : [a >= 1] : [a - 1] & [b + 1] : DeterministicFiring(1);"
      " e : [b >= 1] : [b - 1] & [a + 1] : DeterministicFiring(2); }");
  auto model = kit.model();
  const SimulatedWith<Probe> run(*model, 3, 10, "10", 1, 3);
  const auto& fired = run.sim->getFiringSums();
  ASSERT_EQ(fired.size(), 11u);
  double d = 0, e = 0;
  for (const auto& row : fired) {
    d += row[transIdx(kit, "d")];
    e += row[transIdx(kit, "e")];
  }
  // a -> b at 1, 4, 7 and 10 (the last at the end time), b -> a at 3, 6, 9.
  EXPECT_GE(d, 3 * 3.0);
  EXPECT_EQ(e, 3 * 3.0);
  EXPECT_EQ(run.sim->getMarkingSums()[5][placeIdx(kit, "b")], 3.0);
  EXPECT_TRUE(run.sim->getStepAlgorithm().reactionQueue.empty());
}

}  // namespace
}  // namespace kelvor::test
