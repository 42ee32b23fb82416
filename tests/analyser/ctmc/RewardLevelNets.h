// The reward-level fixtures of the multi-copy tests: small nets with one
// reward structure "r", the reward-level model over them with its oracle
// (base entries and rewards by index), and the level-expanded matrix.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "analyser/ctmc/ChainNets.h"
#include "analyser/ctmc/chain/FiniteMarkovRewardModel.h"

namespace kelvor::test {

// A net with one reward structure "r" on some of its states; reward() is
// the structure's value in a marking, for the oracle.
struct LevelNet {
  const char* name;
  const char* andl;
  const char* rewards;
  double (*reward)(const Marking&);
};

inline const LevelNet kNets[] = {
    {"updown", R"(spn [updown] {
places: up = 1; down = 0;
transitions:
  fail : [up >= 1] : [up - 1] & [down + 1] : 0.5;
  repair : [down >= 1] : [down - 1] & [up + 1] : 2;
})",
     "rewards [r] { up > 0 : 3 ; }\n", [](const Marking& m) { return m[0] > 0 ? 3.0 : 0.0; }},
    // Marking-dependent rates, rewards on two of its six states.
    {"ring", R"(spn [ring] {
places: a = 2; b = 0; c = 0;
transitions:
  ab : [a >= 1] : [a - 1] & [b + 1] : 1.5 * a;
  bc : [b >= 1] : [b - 1] & [c + 1] : 2;
  ca : [c >= 1] : [c - 1] & [a + 1] : 0.5 * c;
})",
     "rewards [r] { a > 1 : 4 ; b > 0 & c > 0 : 1.5 ; }\n",
     [](const Marking& m) { return m[0] > 1 ? 4.0 : (m[1] > 0 && m[2] > 0 ? 1.5 : 0.0); }},
};

// Upper bound 10 in 5 steps: the reward transitions run at reward / 2.
constexpr double kUpper = 10;
constexpr uint32_t kSteps = 5;
constexpr double kWidth = kUpper / kSteps;

// The level-expanded matrix at this model's level width.
inline std::vector<RateEntry> expanded(const std::vector<RateEntry>& base, const std::vector<double>& reward,
                                       uint32_t copies, bool topStops) {
  return levelExpanded(base, reward, copies, topStops, kWidth);
}

inline std::vector<double> randomVector(uint64_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0.1, 1.0);
  std::vector<double> v(n);
  for (double& e : v) e = u(rng);
  return v;
}

// The reward-level model of one net with its oracle: the base entries and
// the reward of every state, by index.
class LevelModel {
 public:
  explicit LevelModel(const LevelNet& net) : kit(net.andl) {
    base = kit.chain();
    base->addRewards(readRewards(kit, net.rewards));
    states = markingsByIndex(*base);
    entries = rateEntries(kit, *base, states);
    for (const Marking& m : states) rewards.push_back(net.reward(m));
    testing::internal::CaptureStdout();
    model = std::make_unique<kelvor::ctmc::FiniteMarkovRewardModel>(*base, base->rewardStructures.at("r"), kUpper,
                                                                    kSteps, 0.0);
    testing::internal::GetCapturedStdout();
  }

  ChainKit kit;
  std::unique_ptr<kelvor::ctmc::FiniteCTMCModel> base;
  std::vector<Marking> states;
  std::vector<RateEntry> entries;
  std::vector<double> rewards;
  std::unique_ptr<kelvor::ctmc::FiniteMarkovRewardModel> model;
};

}  // namespace kelvor::test
