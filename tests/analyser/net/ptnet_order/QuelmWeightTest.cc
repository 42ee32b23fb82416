/*
 * Checks two place weightings and the greedy scan that turns weights into a place ordering. Nets
 * built with TestNet are handed to QuelmWeight or QuelmWeight2, and the weights are compared with
 * hand-computed floats. The scan fills positions from the last one down and reports its choices
 * through onAssigned, which changes the weights of places still open, so a weight object carries
 * state from one step to the next. The final test compares the scan with a plain recomputation on
 * random nets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "TestNets.h"
#include "analyser/net/ptnet/Marking.h"
#include "analyser/net/ptnet_order/QuelmWeight.h"
#include "analyser/options/BasicOption.h"
#include "analyser/options/OptionsRegistry.h"

using namespace kelvor::ptnet;
using kelvor::options::BasicOption;
using kelvor::test::Names;
using kelvor::test::namesOf;
using kelvor::test::TestNet;

namespace {

// Expected for fixed places, for places without arcs and, in the first weighting, for a read arc
// into a transition without post arcs. It exceeds the other expected weights by far, so such
// places are chosen first and get the highest positions.
constexpr float kUntied = 4294967296.0f;

// The three options as the driver registers them.
struct OrderOptions {
  // Declared before the options, so it is destroyed after them; it is handed their addresses,
  // which a copy of this struct would not update.
  kelvor::options::OptionsRegistry registry;
  BasicOption<bool> numeric{"Porder-numeric", "consider rate functions during place ordering", true, ""};
  BasicOption<bool> arcWeights{"Porder-arc-weights", "consider arc weights during place ordering", true, ""};
  BasicOption<bool> initial{"Porder-initial", "consider initial marking during place ordering", false, ""};
  OrderOptions() {
    registry.registerOption(&numeric);
    registry.registerOption(&arcWeights);
    registry.registerOption(&initial);
    // The weightings take no options argument, so a test that depends on an option builds this
    // object before it builds them.
    kelvor::options::oReg(&registry);
  }
};

// p0 -> t0 -> p1 -> t1 -> p2
void chain(TestNet& n) {
  n.places("p", 3);
  n.trans("t0");
  n.trans("t1");
  n.pt("p0", "t0");
  n.tp("t0", "p1");
  n.pt("p1", "t1");
  n.tp("t1", "p2");
}

std::vector<float> weights(WeightFunction& wf, unsigned n) {
  std::vector<float> w;
  for (unsigned i = 0; i < n; ++i) w.push_back(wf.calcWeight(i));
  return w;
}

void expectWeights(const std::vector<float>& actual, const std::vector<float>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) EXPECT_FLOAT_EQ(actual[i], expected[i]) << "index " << i;
}

// Fixed weights, to see the scan's tie rules alone.
class FixedWeights : public WeightFunction {
 public:
  explicit FixedWeights(std::vector<float> w) : w_(std::move(w)) {}
  // The weight stays the same after a place is assigned, so the scan itself must skip placed
  // indices; otherwise index 2 would win again and again.
  float calcWeight(unsigned i) override { return w_[i]; }
  void onAssigned(unsigned position, unsigned i) override { calls.emplace_back(position, i); }
  std::vector<std::pair<unsigned, unsigned>> calls;

 private:
  std::vector<float> w_;
};

}  // namespace

TEST(QuelmWeight, WorkedExampleBothWeightings) {
  OrderOptions options;
  TestNet n;
  chain(n);
  PTNetBasicMarking m0(n.net());

  QuelmWeight q(n.net());
  expectWeights(weights(q, 3), {1.2f, 0.65f, 0.1f});
  // Puts p0 at the last position, 2. p1 shares t0 with it and rises from 0.65 to 1.1; p2 shares no
  // transition with it and stays at 0.1. The choices are therefore p0, p1, p2, which reads p2, p1,
  // p0 by position.
  q.onAssigned(2, 0);
  EXPECT_FLOAT_EQ(q.calcWeight(1), 1.1f);
  EXPECT_FLOAT_EQ(q.calcWeight(2), 0.1f);

  QuelmWeight2 q2(n.net(), m0);
  expectWeights(weights(q2, 3), {1.2f, 0.75f, 0.3f});
  q2.onAssigned(2, 0);
  EXPECT_FLOAT_EQ(q2.calcWeight(1), 1.7f);
  EXPECT_FLOAT_EQ(q2.calcWeight(2), 0.3f);

  EXPECT_EQ(namesOf(*genQuelmPlOrder(n.net())), (Names{"p2", "p1", "p0"}));
  EXPECT_EQ(namesOf(*genQuelmPlOrder2(n.net(), m0)), (Names{"p2", "p1", "p0"}));
}

TEST(QuelmWeight, WithoutRegisteredOptionsTheDefaultsHold) {
  TestNet n;
  chain(n);
  PTNetBasicMarking m0(n.net());
  // No OrderOptions is built in this test, yet the weights equal those of the worked example,
  // where the initial marking does not count.
  QuelmWeight2 q2(n.net(), m0);
  expectWeights(weights(q2, 3), {1.2f, 0.75f, 0.3f});
  EXPECT_EQ(namesOf(*genQuelmPlOrder2(n.net(), m0)), (Names{"p2", "p1", "p0"}));
}

TEST(QuelmWeight, FirstStepWeights) {
  OrderOptions options;
  struct Case {
    const char* what;
    void (*build)(TestNet&);
    const char* place;
    float quelm, quelm2;
  };
  const std::vector<Case> cases = {
      {"integer quotient of (A+1)/a with three pre arcs",
       [](TestNet& n) {
         // With nothing placed, A is 0 and a is 3. The integer quotient 1/3 is 0, which leaves
         // 0.2; the second weighting keeps the fraction and gives 0.333 + 0.2 = 0.533.
         n.places("p", 4);
         n.trans("t");
         n.pt("p0", "t");
         n.pt("p1", "t");
         n.pt("p2", "t");
         n.tp("t", "p3");
       },
       "p0", 0.2f, 1.0f / 3.0f + 0.2f},
      {"read arc to a transition without post arcs",
       [](TestNet& n) {
         n.places("p", 1);
         n.trans("t");
         n.pt("p0", "t", 1, TestNet::PTArc::readArc);
       },
       "p0", kUntied, 1.0f},
      {"post arc of weight 3",
       [](TestNet& n) {
         // The first weighting stays at 1.2, while the second falls to 1.2 - 1.333 = -0.133. Being
         // below 0, such a place is taken only when no open place weighs more than 0.
         n.places("p", 2);
         n.trans("t");
         n.pt("p0", "t", 3);
         n.tp("t", "p1");
       },
       "p0", 1.2f, 1.2f - 4.0f / 3.0f},
      {"pre arc of weight 3",
       [](TestNet& n) {
         n.places("p", 2);
         n.trans("t");
         n.pt("p0", "t");
         n.tp("t", "p1", 3);
       },
       "p1", 0.1f, 0.3f - 2.0f / 3.0f},
      {"reset arc of weight 0 counts like weight 1",
       [](TestNet& n) {
         n.places("p", 2);
         n.trans("t");
         n.pt("p0", "t", 0, TestNet::PTArc::resetArc);
         n.tp("t", "p1");
       },
       "p0", 1.2f, 1.2f},
      {"fixed place",
       [](TestNet& n) {
         n.place("f", 0, true);
         n.place("q");
         n.trans("t");
         n.pt("f", "t");
         n.tp("t", "q");
       },
       "f", kUntied, kUntied},
      {"place without arcs", [](TestNet& n) { n.place("lonely"); }, "lonely", kUntied, kUntied},
  };
  for (const auto& c : cases) {
    TestNet n;
    c.build(n);
    PTNetBasicMarking m0(n.net());
    QuelmWeight q(n.net());
    QuelmWeight2 q2(n.net(), m0);
    const unsigned i = n.p(c.place)->getIdx();
    EXPECT_FLOAT_EQ(q.calcWeight(i), c.quelm) << c.what;
    EXPECT_FLOAT_EQ(q2.calcWeight(i), c.quelm2) << c.what;
  }
}

TEST(QuelmWeight, RateFunctionMentionsRaiseUsage) {
  OrderOptions options;
  // p1 -> t -> q, where t's rate mentions p10 and p11: p1 matches inside both.
  TestNet n;
  n.place("p1");
  n.place("p10");
  n.place("p11");
  n.place("q");
  n.trans("t", "p10*p11");
  n.pt("p1", "t");
  n.tp("t", "q");
  PTNetBasicMarking m0(n.net());
  const unsigned q = n.p("q")->getIdx(), p1 = n.p("p1")->getIdx();

  // With q placed (B = 1), p1 weighs (0+1)/1 + 2*u.
  struct Case {
    bool numeric;
    float quelm, quelm2;
  };
  for (const Case& c : {Case{true, 1 + 2 * 3.0f, 1 + 2 * 4.0f}, Case{false, 3.0f, 3.0f}}) {
    options.numeric.setValue(c.numeric);
    QuelmWeight w(n.net());
    QuelmWeight2 w2(n.net(), m0);
    // Position 3 is the last of four. With the option on, u is 3 in the first weighting and 4 in
    // the second, giving 7 and 9; with it off, u is 1 in both, giving 3.
    w.onAssigned(3, q);
    w2.onAssigned(3, q);
    EXPECT_FLOAT_EQ(w.calcWeight(p1), c.quelm) << c.numeric;
    EXPECT_FLOAT_EQ(w2.calcWeight(p1), c.quelm2) << c.numeric;
  }
}

TEST(QuelmWeight, InitialMarkingShare) {
  OrderOptions options;
  options.initial.setValue(true);
  // p0 (3 tokens) -> t0 -> p1 (1 token); p1 -> t1 -> p2.
  TestNet n;
  n.place("p0", 3);
  n.place("p1", 1);
  n.place("p2", 0);
  n.trans("t0");
  n.trans("t1");
  n.pt("p0", "t0");
  n.tp("t0", "p1");
  n.pt("p1", "t1");
  n.tp("t1", "p2");
  PTNetBasicMarking m0(n.net());
  // There are 4 tokens in all. p0 weighs 1.2 + 1 = 2.2, p1 the mean of its two transitions, (1.3 +
  // 1.45) / 2 = 1.375, and p2 0.3 + 0.25 = 0.55.
  QuelmWeight2 q2(n.net(), m0);
  // markingShare: t0 = 4/4, t1 = 1/4.
  expectWeights(weights(q2, 3), {1.2f + 1.0f, (0.3f + 1.0f + 1.2f + 0.25f) / 2, 0.3f + 0.25f});

  // Without tokens every share stays 0.
  TestNet empty;
  // The token total is 0 here, and dividing 0 by it would give NaN, which EXPECT_FLOAT_EQ rejects.
  chain(empty);
  PTNetBasicMarking none(empty.net());
  QuelmWeight2 e(empty.net(), none);
  expectWeights(weights(e, 3), {1.2f, 0.75f, 0.3f});
}

TEST(QuelmWeight, ScanTakesLowestIndexOfLargestWeightAboveZero) {
  TestNet n;
  n.places("p", 5);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // NaN is not greater than any number, so it cannot displace the best weight; -1 and 0 are not
  // above 0 either. The tie at 0.7 goes to index 2 before index 4.
  FixedWeights wf({-1.0f, nan, 0.7f, 0.0f, 0.7f});
  auto ordering = genGenWeightOrder(n.net(), wf);
  // 0.7 at index 2 first, then 4; then nothing above 0: index order.
  const std::vector<std::pair<unsigned, unsigned>> expected = {{4, 2}, {3, 4}, {2, 0}, {1, 1}, {0, 3}};
  EXPECT_EQ(wf.calls, expected);
  EXPECT_EQ(namesOf(*ordering), (Names{"p3", "p1", "p0", "p4", "p2"}));

  TestNet fixed;
  // f1 and f2 weigh the same and more than a. f1 has the lower index and takes position 2, f2
  // takes 1, and a is left with 0.
  fixed.place("a");
  fixed.place("f1", 0, true);
  fixed.place("f2", 0, true);
  fixed.trans("t");
  fixed.pt("a", "t");
  fixed.tp("t", "f1");
  PTNetBasicMarking m0(fixed.net());
  EXPECT_EQ(namesOf(*genQuelmPlOrder2(fixed.net(), m0)), (Names{"a", "f2", "f1"}));
  EXPECT_EQ(genQuelmPlOrder(TestNet().net())->size(), 0u);
}

namespace {

// The greedy choice by its definition: every weight computed again after
// each step, the lowest index of the largest weight above 0 taken, the
// lowest unplaced index when none is above 0.
Names definitionOrder(const PTNet& net, WeightFunction& wf) {
  const unsigned n = net.getNrPlaces();
  std::vector<bool> assigned(n, false);
  std::vector<std::string> atPosition(n);
  for (unsigned s = 0; s < n; ++s) {
    // Starting at 0 with a strict comparison rules out zero, negative and NaN weights and lets the
    // lower index win a tie.
    float best = 0.0f;
    unsigned chosen = n;
    for (unsigned i = 0; i < n; ++i) {
      if (assigned[i]) continue;
      const float w = wf.calcWeight(i);
      if (w > best) best = w, chosen = i;
    }
    // The value n means that no weight was above 0. The search below ends because only s places,
    // fewer than n, are assigned at this point.
    if (chosen == n)
      for (chosen = 0; assigned[chosen];) ++chosen;
    assigned[chosen] = true;
    // Step 0 fills position n - 1 and the last step position 0. The weight object must hear of the
    // choice before the next step, or it would compute from an outdated state.
    atPosition[n - 1 - s] = net.getPlaces()[chosen]->getName();
    wf.onAssigned(n - 1 - s, chosen);
  }
  return atPosition;
}

// Random nets with arcs of several weights, read arcs, isolated and fixed
// places, and rate functions that mention places.
void randomNet(TestNet& n, std::mt19937& rng) {
  const unsigned places = 2 + rng() % 40, transitions = 1 + rng() % 40;
  for (unsigned i = 0; i < places; ++i) n.place("p" + std::to_string(i), rng() % 3, rng() % 17 == 0);
  for (unsigned t = 0; t < transitions; ++t) {
    const std::string rate = rng() % 4 == 0 ? "p" + std::to_string(rng() % places) + " * 2" : "";
    Trans* tr = n.trans("t" + std::to_string(t), rate);
    const unsigned arcs = rng() % 5;
    for (unsigned a = 0; a < arcs; ++a) {
      const std::string p = "p" + std::to_string(rng() % places);
      if (rng() % 2)
        n.pt(p, tr->getName(), 1 + rng() % 3, rng() % 5 == 0 ? TestNet::PTArc::readArc : TestNet::PTArc::ordinaryArc);
      else
        n.tp(tr->getName(), p, 1 + rng() % 3);
    }
  }
}

}  // namespace

// Only the weights that can have changed are computed again: the orders are
// those of the full computation after every step.
TEST(QuelmWeight, IncrementalWeightsGiveTheOrdersOfTheDefinition) {
  OrderOptions options;
  options.initial.setValue(true);
  std::mt19937 rng(64);
  for (int round = 0; round < 300; ++round) {
    TestNet n;
    randomNet(n, rng);
    PTNetBasicMarking m0(n.net());
    // The scan and the reference each get an object of their own, since onAssigned changes it; a
    // shared one would start the second run with the places of the first already assigned.
    QuelmWeight q(n.net()), qRef(n.net());
    EXPECT_EQ(namesOf(*genGenWeightOrder(n.net(), q)), definitionOrder(n.net(), qRef)) << "round " << round;
    QuelmWeight2 q2(n.net(), m0), q2Ref(n.net(), m0);
    EXPECT_EQ(namesOf(*genGenWeightOrder(n.net(), q2)), definitionOrder(n.net(), q2Ref)) << "round " << round;
  }
}
