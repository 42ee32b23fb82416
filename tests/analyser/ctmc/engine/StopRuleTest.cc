// The stop rule on iterations whose limit is known: each coordinate of the
// iterate approaches its limit by its own factor per step, so the modes
// are the coordinates. An iterate the rule settles lies within its bound
// of the limit; a fast iteration settles on the first iterate the change
// test accepts; a slow one goes on, and is moved onto its limit where one
// mode, or a pair of opposite sign, dominates.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analyser/ctmc/engine/StopRule.h"

namespace {

using kelvor::ctmc::StopRule;
using Vec = StopRule::Vector;

struct Outcome {
  int accepted = -1;  // the first step the change test accepts
  int settled = -1;
  double distance = 0;  // the largest relative distance to the limit then
  uint32_t extrapolations = 0;
  bool beyondAtStart = false;
};

// x_{k+1} = limit + factor (x_k - limit), coordinate by coordinate. all:
// every step tells its change, else only those the rule measures and the
// accepted ones, as in the gatherings.
Outcome iterate(const std::vector<double>& factors, bool extrapolate, int steps = 20000, bool all = true) {
  const std::vector<double> limit = {1.0, 2.0, 0.5, 3.0};
  const std::vector<double> start = {1.5, 1.7, 0.7, 3.1};
  Vec x(limit.size(), true);
  for (size_t i = 0; i < limit.size(); ++i) x[i] = start[i];
  StopRule rule;
  rule.start(limit.size());
  Outcome run;
  for (int k = 1; k <= steps; ++k) {
    float* changes = rule.changes();
    rule.before(x);
    for (size_t i = 0; i < limit.size(); ++i) x[i] = limit[i] + factors[i] * (x[i] - limit[i]);
    const double largest = rule.measure(x, changes);
    // The change test: no entry moved by more than 1e-6 of itself.
    const bool accepted = largest <= 1e-6;
    if (accepted && run.accepted < 0) run.accepted = k;
    const bool known = all || accepted || rule.measures(k);
    const StopRule::Verdict v = rule.after(x, k, largest, known, accepted, extrapolate);
    if (k == 30) run.beyondAtStart = rule.beyond(10000 - k);
    if (v == StopRule::Verdict::settled) {
      run.settled = k;
      for (size_t i = 0; i < limit.size(); ++i)
        run.distance = std::max(run.distance, std::fabs(x[i] - limit[i]) / limit[i]);
      run.extrapolations = rule.extrapolations();
      return run;
    }
  }
  return run;
}

TEST(StopRule, SettlesOnlyNearTheLimit) {
  struct Case {
    const char* name;
    std::vector<double> factors;
    bool extrapolate;
    bool settlesWhenAccepted;
    bool extrapolates;
  };
  const Case cases[] = {
      {"fast", {0.3, 0.2, 0.1, 0.25}, true, true, false},
      {"fast, alternating", {-0.3, 0.2, -0.1, 0.25}, true, true, false},
      {"slow", {0.99, 0.5, 0.9, 0.3}, false, false, false},
      {"slow, extrapolated", {0.99, 0.5, 0.9, 0.3}, true, false, true},
      {"slow pair of opposite sign", {0.995, -0.995, 0.2, 0.1}, true, false, true},
      {"slow and negative", {-0.995, 0.3, 0.2, 0.1}, true, false, true},
  };
  for (const Case& c : cases)
    for (bool all : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (all ? ", every change" : ", the changes measured"));
      const Outcome run = iterate(c.factors, c.extrapolate, 20000, all);
      ASSERT_GT(run.accepted, 0);
      ASSERT_GT(run.settled, 0);
      EXPECT_LE(run.distance, 1e-6);
      if (c.settlesWhenAccepted) {
        EXPECT_EQ(run.settled, run.accepted);
      } else {
        EXPECT_GT(run.settled, run.accepted);
      }
      EXPECT_EQ(run.extrapolations > 0, c.extrapolates) << run.extrapolations;
      // Moved onto its limit, the slow run needs few steps more.
      if (c.extrapolates) {
        EXPECT_LT(run.settled - run.accepted, 40);
      }
    }
}

// An iterate that does not move at all is its own limit.
TEST(StopRule, AStepWithoutChangeSettles) {
  const Outcome run = iterate({0, 0, 0, 0}, true);
  EXPECT_EQ(run.accepted, 2);
  EXPECT_EQ(run.settled, 2);
  EXPECT_EQ(run.distance, 0);
}

// The rate of the first steps tells whether the bound is in reach.
TEST(StopRule, ForetellsARunThatCannotSettleInTime) {
  EXPECT_TRUE(iterate({0.9999, 0.5, 0.5, 0.5}, false, 40).beyondAtStart);
  EXPECT_FALSE(iterate({0.9, 0.5, 0.5, 0.5}, false, 40).beyondAtStart);
}

}  // namespace
