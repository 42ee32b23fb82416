// The engine on chains with vanishing states: the values pulled back before
// the product, the mass pushed on after it, against the tangible chain
// reduced by hand; the work vectors; the eliminations that cannot settle;
// and the walks along the immediate transitions between solver runs.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "analyser/ctmc/ChainNets.h"
#include "analyser/ctmc/ExplicitChain.h"
#include "analyser/ctmc/chain/FiniteMarkovRewardModel.h"
#include "analyser/ctmc/engine/Configurations.h"
#include "analyser/ctmc/engine/GenericSolver.h"
#include "analyser/ctmc/engine/Multiplication.h"
#include "analyser/ctmc/engine/VanishingPaths.h"
#include "analyser/sidd/ExtractionMULTI.h"

using namespace kelvor::test;
using namespace kelvor::ctmc;
using vesk::idd::Idd;

namespace {

// A token moves p0 -> g by a stochastic step, through g and h by immediate
// ones, and from t back to p0.
const char* const kLine = R"(gspn [line] {
places: p0 = 1; g = 0; h = 0; t = 0;
transitions:
  a : [p0 >= 1] : [p0 - 1] & [g + 1] : 1;
  i1 : [g >= 1] : [g - 1] & [h + 1] : ImmediateFiring(1);
  i2 : [h >= 1] : [h - 1] & [t + 1] : ImmediateFiring(1);
  b : [t >= 1] : [t - 1] & [p0 + 1] : 2;
})";

// Free choice at p1 (weights 1 and 2); t5 makes the tangible chain over
// p0, p2, p3 aperiodic.
const char* const kChoice = R"(gspn [choice] {
places: p0 = 1; p1 = 0; p2 = 0; p3 = 0;
transitions:
  t0 : [p0 >= 1] : [p0 - 1] & [p1 + 1] : 1;
  i1 : [p1 >= 1] : [p1 - 1] & [p2 + 1] : ImmediateFiring(1);
  i2 : [p1 >= 1] : [p1 - 1] & [p3 + 1] : ImmediateFiring(2);
  t2 : [p2 >= 1] : [p2 - 1] & [p0 + 1] : 1;
  t3 : [p3 >= 1] : [p3 - 1] & [p0 + 1] : 1;
  t5 : [p2 >= 1] : [p2 - 1] & [p3 + 1] : 0.5;
})";

// Two regions lead into one state: u alone enables i1, v enables i1 and
// i2, and u' (from u by i1) is also v's target by i2.
const char* const kShared = R"(gspn [shared] {
places: s = 2; u = 0; v = 0; w = 0;
transitions:
  a : [s >= 1] & [u < 1] & [v < 1] : [s - 1] & [u + 1] : 1;
  b : [s >= 1] & [u < 1] & [v < 1] : [s - 1] & [v + 1] : 2;
  i1 : [u >= 1] : [u - 1] & [w + 1] : ImmediateFiring(1);
  i2 : [v >= 1] : [v - 1] & [w + 1] : ImmediateFiring(3);
  i3 : [v >= 1] & [s >= 1] : [v - 1] & [s - 1] & [u + 1] : ImmediateFiring(1);
  c : [w >= 1] : [w - 1] & [s + 1] : 1.5;
})";

struct Vectors {
  explicit Vectors(uint64_t n) : x(n, true), y(n, true), d(n, true), sum(n, true), b(n, true) {
    x = 0.0;
    y = 0.0;
    d = 0.0;
    sum = 0.0;
    b = 0.0;
  }
  ProbVector x, y, d, sum, b;
};

// Marking -> index.
std::map<Marking, uint64_t> indexOf(const FiniteCTMCModel& chain) {
  std::map<Marking, uint64_t> out;
  const std::vector<Marking> byIndex = markingsByIndex(chain);
  for (uint64_t i = 0; i < byIndex.size(); ++i) out[byIndex[i]] = i;
  return out;
}

// The one-token marking of the named place.
Marking token(const ChainKit& kit, const std::string& place) {
  Marking m(kit.net.net->getPlaces().size(), 0);
  return kit.at(place, 1, m);
}

class Vanishing : public testing::Test {
 protected:
  void SetUp() override {
    kelvor::sidd::SINode_<unsigned long>::maximalRowsInNode = 0;
    testing::internal::CaptureStdout();
  }
  void TearDown() override {
    const std::string out = testing::internal::GetCapturedStdout();
    if (HasFailure()) std::cerr << out;  // the failure messages went there too
  }
};

// Captures x when a product of the stochastic transitions starts.
// Every stochastic job of the phase takes it, under the lock.
struct Snapshot {
  static inline std::mutex lock;
  static inline std::vector<double> x;
};
template <class A, class Arg>
class SnapshotProduct : public Multiplication<A, Arg> {
 public:
  SnapshotProduct(Arg& arg, const SubCTMCDescription& block, bool init, bool release)
      : Multiplication<A, Arg>(arg, block, init, release),
        arg_(arg),
        stochastic_(!block.transitions.empty() && *block.transitions.begin() == 0) {}
  bool perform() override {
    if (stochastic_) {
      const std::lock_guard<std::mutex> hold(Snapshot::lock);
      Snapshot::x.assign(arg_.x->content(), arg_.x->content() + arg_.x->getSize());
    }
    return Multiplication<A, Arg>::perform();
  }

 private:
  Arg& arg_;
  bool stochastic_;
};
struct SnapshotJobs {
  template <class A, class Arg>
  static OperationBase* make(Arg& arg, const SubCTMCDescription& block, bool init, bool release) {
    return new SnapshotProduct<A, Arg>(arg, block, init, release);
  }
};

TEST_F(Vanishing, ValuesOfVanishingStatesComeFromTheirSuccessorsBeforeTheProduct) {
  ChainKit kit(kLine);
  auto chain = kit.chain();
  const auto index = indexOf(*chain);
  Vectors r(index.size());
  ProbVector one(1, true);
  r.x = 1.0;
  r.x[index.at(token(kit, "g"))] = 7;  // overwritten from t through h
  r.x[index.at(token(kit, "h"))] = 5;
  GenericSolver s(2);
  EXPECT_EQ((s.solve<C05, SteadyStateCheck, SnapshotJobs>(r.x, r.y, chain.get(), r.d, r.sum, r.b, 1, 1, true, false,
                                                          nullptr, true, true)),
            1u);
  for (const auto& [m, i] : index) EXPECT_EQ(Snapshot::x.at(i), 1.0) << i;
  // After the product x holds the row sums of the stochastic rates.
  EXPECT_EQ(r.x[index.at(token(kit, "p0"))], 1.0);
  EXPECT_EQ(r.x[index.at(token(kit, "t"))], 2.0);
  ASSERT_NE(s.accumulation(), nullptr);
  EXPECT_EQ(s.saved(), nullptr);  // the before-product elimination keeps no iterate
}

TEST_F(Vanishing, MassPutOnAVanishingStateReachesTheTangibleOneInTheSameIteration) {
  ChainKit kit(kLine);
  auto chain = kit.chain();
  const auto index = indexOf(*chain);
  const uint64_t p0 = index.at(token(kit, "p0")), t = index.at(token(kit, "t"));
  Vectors r(index.size());
  r.x[p0] = 1;
  r.d[p0] = 1;
  r.d[t] = 2;
  GenericSolver s(3);
  s.solve<C09, SteadyStateCheck>(r.x, r.y, chain.get(), r.d, r.sum, r.b, 1, 1, true, false, nullptr, true, false);
  // The mass left p0 at rate 1 and went through g and h to t; nothing was
  // left on g or h for the gathering (which divides by their exit rate 0).
  EXPECT_EQ(r.x[t], 0.5);
  EXPECT_EQ(r.x[p0], 0.0);
  EXPECT_EQ(r.x[index.at(token(kit, "g"))], 0.0);
  EXPECT_EQ(r.x[index.at(token(kit, "h"))], 0.0);
  const ProbVector* acc = s.accumulation();
  const ProbVector* save = s.saved();
  ASSERT_NE(acc, nullptr);
  ASSERT_NE(save, nullptr);
  // A second run keeps both vectors and their storage.
  const double* accStorage = acc->content();
  const double* saveStorage = save->content();
  s.solve<C09, SteadyStateCheck>(r.x, r.y, chain.get(), r.d, r.sum, r.b, 1, 1, true, false, nullptr, false, true);
  EXPECT_EQ(s.accumulation(), acc);
  EXPECT_EQ(s.accumulation()->content(), accStorage);
  EXPECT_EQ(s.saved()->content(), saveStorage);
  EXPECT_EQ(r.x[p0], 1.0);  // back from t at rate 2, divided by 1
}

TEST_F(Vanishing, MassThatStartsOnAVanishingStateLeavesItBeforeTheFirstProduct) {
  ChainKit kit(kLine);
  auto chain = kit.chain();
  const auto index = indexOf(*chain);
  const uint64_t p0 = index.at(token(kit, "p0")), g = index.at(token(kit, "g")), t = index.at(token(kit, "t"));
  Vectors r(index.size());
  r.x[g] = 1;  // as if t held it: b fires from there, at rate 2
  r.d[p0] = 1;
  r.d[t] = 2;
  GenericSolver s(2);
  s.solve<C09, SteadyStateCheck>(r.x, r.y, chain.get(), r.d, r.sum, r.b, 1, 1, true, false, nullptr, true, true);
  EXPECT_EQ(r.x[p0], 2.0);
  EXPECT_EQ(r.x[t], 0.0);
  EXPECT_EQ(r.x[g], 0.0);
}

TEST_F(Vanishing, AChainWithoutVanishingStatesAllocatesNothingForThem) {
  ChainKit kit(R"(spn [two] { places: on = 1; off = 0; transitions:
    down : [on >= 1] : [on - 1] & [off + 1] : 1;
    up : [off >= 1] : [off - 1] & [on + 1] : 2; })");
  auto chain = kit.chain();
  Vectors r(2);
  r.x = 0.5;
  r.d[0] = 2;
  r.d[1] = 1;
  GenericSolver s(2);
  s.solve<C09, SteadyStateCheck>(r.x, r.y, chain.get(), r.d, r.sum, r.b, 3, 1, true, false, nullptr, true, true);
  EXPECT_EQ(s.accumulation(), nullptr);
  EXPECT_EQ(s.saved(), nullptr);
}

// pi of the tangible chain of kChoice over (p0, p2, p3), solved densely:
// p0 -> p2 at 1/3, p0 -> p3 at 2/3, p2 -> p0 at 1, p2 -> p3 at 0.5,
// p3 -> p0 at 1.
std::vector<double> reducedSteadyState() {
  // Balance: pi2 * 1.5 = pi0 / 3; pi3 = pi0 * 2/3 + pi2 * 0.5; sum 1.
  const double pi2 = 1.0 / 3 / 1.5;  // per pi0
  const double pi3 = 2.0 / 3 + pi2 * 0.5;
  const double total = 1 + pi2 + pi3;
  return {1 / total, pi2 / total, pi3 / total};
}

// Steady-state Jacobi with the lexicographic and the dependency-aware
// partition: every thread count meets pi, the same up to summation order.
template <class A>
void checkJacobi(const std::string& what) {
  ChainKit kit(kChoice);
  auto chain = kit.chain();
  const auto index = indexOf(*chain);
  const uint64_t p0 = index.at(token(kit, "p0")), p1 = index.at(token(kit, "p1")), p2 = index.at(token(kit, "p2")),
                 p3 = index.at(token(kit, "p3"));
  const std::vector<double> pi = reducedSteadyState();
  std::vector<double> first;
  for (uint32_t threads : {1u, 2u, 4u, 8u}) {
    Vectors r(index.size());
    r.x = 0.25;
    r.d[p0] = 1;
    r.d[p2] = 1.5;
    r.d[p3] = 1;
    GenericSolver s(threads);
    s.setRelaxation(0.9);
    const uint64_t n =
        s.solve<A, SteadyStateCheck>(r.x, r.y, chain.get(), r.d, r.sum, r.b, 5000, 1, true, false, nullptr, true, true);
    EXPECT_LT(n, 5000u) << what;
    const double total = r.x[p0] + r.x[p2] + r.x[p3];
    EXPECT_NEAR(r.x[p0] / total, pi[0], 1e-6) << what << threads;
    EXPECT_NEAR(r.x[p2] / total, pi[1], 1e-6) << what << threads;
    EXPECT_NEAR(r.x[p3] / total, pi[2], 1e-6) << what << threads;
    EXPECT_EQ(r.x[p1], 0.0) << what;
    if (first.empty()) first.assign(r.x.content(), r.x.content() + index.size());
    for (uint64_t i = 0; i < index.size(); ++i) EXPECT_NEAR(r.x[i], first[i], 1e-12) << what << threads;
  }
}

TEST_F(Vanishing, JacobiOnAGspnMeetsTheReducedTangibleChain) {
  checkJacobi<C09>("lexicographic ");
  checkJacobi<C16>("dependency-aware ");
}

// One step of the embedded chain, P x: the value of p0 comes through p1.
// The exit-rate factor of p1 is 0, as the inverted exit rates give it.
TEST_F(Vanishing, EmbeddedStepsOfAGspnFollowTheReducedEmbeddedChain) {
  ChainKit kit(kChoice);
  auto chain = kit.chain();
  const auto index = indexOf(*chain);
  const uint64_t at[3] = {index.at(token(kit, "p0")), index.at(token(kit, "p2")), index.at(token(kit, "p3"))};
  const uint64_t p1 = index.at(token(kit, "p1"));
  const double start[3] = {0.5, 0.3, 0.2}, exit[3] = {1, 1.5, 1};
  const double P[3][3] = {{0, 1.0 / 3, 2.0 / 3}, {2.0 / 3, 0, 1.0 / 3}, {1, 0, 0}};
  for (uint32_t threads : {1u, 2u, 4u, 8u}) {
    Vectors r(index.size());
    ProbVector inverse(index.size(), true);
    inverse = 0.0;
    for (int i = 0; i < 3; ++i) {
      r.x[at[i]] = start[i];
      inverse[at[i]] = 1 / exit[i];
    }
    MVE::diag = &inverse;
    GenericSolver s(threads);
    s.solve<C11, SteadyStateCheck>(r.x, r.y, chain.get(), r.d, r.sum, r.b, 1, 1, true, false, nullptr, true, true);
    MVE::diag = nullptr;
    for (int j = 0; j < 3; ++j) {
      double want = 0;
      for (int i = 0; i < 3; ++i) want += P[j][i] * start[i];
      EXPECT_NEAR(r.x[at[j]], want, 1e-12) << threads << " " << j;
    }
    EXPECT_EQ(r.x[p1], 0.0);
  }
}

TEST_F(Vanishing, TransientValuesOfAGspnAreThoseOfTheReducedChain) {
  ChainKit kit(kChoice);
  auto chain = kit.chain();
  const auto index = indexOf(*chain);
  const uint64_t p0 = index.at(token(kit, "p0")), p1 = index.at(token(kit, "p1")), p2 = index.at(token(kit, "p2")),
                 p3 = index.at(token(kit, "p3"));
  const double q = 2;
  Vectors r(index.size());
  r.d[p0] = 1;
  r.d[p2] = 1.5;
  r.d[p3] = 1;
  chain->uniform(r.d, q, false);
  r.d[p1] = 0;  // no time passes in a vanishing state
  // The value 1 on p3: the probability to be in p3 after k steps.
  r.x[p3] = 1;
  const uint32_t steps = 6;
  TestWeights weights(1.0, steps, 0, q, false);
  GenericSolver s(2);
  s.solve<C19, SteadyStateCheck>(r.x, r.y, chain.get(), r.d, r.sum, r.b, steps, 1, true, false, &weights, true, true);
  chain->undoUniform(r.d, false);
  // The reduced uniformised chain P = I + Q/q over (p0, p2, p3).
  const double P[3][3] = {{1 - 1 / q, 1.0 / 3 / q, 2.0 / 3 / q}, {1 / q, 1 - 1.5 / q, 0.5 / q}, {1 / q, 0, 1 - 1 / q}};
  std::vector<double> v = {0, 0, 1}, sum = {0, 0, 0};
  for (uint32_t k = 1; k <= steps; ++k) {
    std::vector<double> next(3, 0);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) next[i] += P[i][j] * v[j];
    v = next;
    for (int i = 0; i < 3; ++i) sum[i] += weights[k] * v[i];
  }
  const uint64_t at[3] = {p0, p2, p3};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(r.x[at[i]], v[i], 1e-12) << i;
    EXPECT_NEAR(r.sum[at[i]], sum[i], 1e-12) << i;
  }
  EXPECT_EQ(r.x[p1], 0.0);
}

// Two regions share a target: every region passes its own mass only, and
// the thread count does not change the result.
TEST_F(Vanishing, RegionsWithASharedTargetPassTheirOwnMass) {
  ChainKit kit(kShared);
  auto chain = kit.chain();
  // Two target blocks overlap, so the regions run in separate phases.
  bool overlap = false;
  const auto& targets = chain->randomSwitchTargets;
  for (size_t a = 0; a < targets.size(); ++a)
    for (size_t b = a + 1; b < targets.size(); ++b)
      overlap |= !vesk::idd::empty(vesk::idd::intsec(targets[a].effectiveStates(), targets[b].effectiveStates()));
  ASSERT_TRUE(overlap);
  const auto index = indexOf(*chain);
  const uint64_t n = index.size();
  // The exit rates of the tangible states and a start on every state.
  std::vector<std::vector<double>> results;
  for (uint32_t threads : {1u, 8u}) {
    Vectors r(n);
    for (const auto& [m, i] : index) {
      if (kit.vanishing(m)) continue;
      r.x[i] = 1;
      for (uint32_t t : chain->getStochasticTransitions())
        if (kit.enabled(kit.trans()[t], m)) r.d[i] += ChainKit::rate(*chain, t, m);
    }
    GenericSolver s(threads);
    s.solve<C09, SteadyStateCheck>(r.x, r.y, chain.get(), r.d, r.sum, r.b, 1, 1, true, false, nullptr, true, true);
    results.emplace_back(r.x.content(), r.x.content() + n);
  }
  EXPECT_EQ(results[0], results[1]);
  // The oracle: one Jacobi step of the chain with the mass of every
  // vanishing state split by the weights of its enabled immediates until it
  // rests; x = 1 on the tangible states before.
  std::vector<double> y(n, 0.0);
  std::map<Marking, double> pending;
  for (const auto& [m, i] : index) {
    if (kit.vanishing(m)) continue;
    for (uint32_t t : chain->getStochasticTransitions())
      if (kit.enabled(kit.trans()[t], m)) pending[kit.fire(kit.trans()[t], m)] += ChainKit::rate(*chain, t, m);
  }
  while (!pending.empty()) {
    auto [m, mass] = *pending.begin();
    pending.erase(pending.begin());
    if (!kit.vanishing(m)) {
      y[index.at(m)] += mass;
      continue;
    }
    double total = 0;
    for (const auto* t : kit.trans())
      if (ChainKit::immediate(t) && kit.enabled(t, m)) total += std::stod(t->getFunction().substr(16));
    for (const auto* t : kit.trans())
      if (ChainKit::immediate(t) && kit.enabled(t, m))
        pending[kit.fire(t, m)] += mass * std::stod(t->getFunction().substr(16)) / total;
  }
  for (const auto& [m, i] : index) {
    if (kit.vanishing(m)) {
      EXPECT_EQ(results[0][i], 0.0);
      continue;
    }
    double d = 0;
    for (uint32_t t : chain->getStochasticTransitions())
      if (kit.enabled(kit.trans()[t], m)) d += ChainKit::rate(*chain, t, m);
    EXPECT_NEAR(results[0][i], y[i] / d, 1e-12) << i;
  }
}

// The tangible markings a marking ends in by immediate firings, each with
// its probability, from the markings and the weights alone.
std::map<Marking, double> endsOf(ChainKit& kit, FiniteCTMCModel& chain, const Marking& m) {
  if (!kit.vanishing(m)) return {{m, 1.0}};
  double total = 0;
  for (uint32_t t = 0; t < kit.trans().size(); ++t)
    if (ChainKit::immediate(kit.trans()[t]) && kit.enabled(kit.trans()[t], m)) total += rateIn(chain, t, m);
  std::map<Marking, double> ends;
  for (uint32_t t = 0; t < kit.trans().size(); ++t) {
    if (!ChainKit::immediate(kit.trans()[t]) || !kit.enabled(kit.trans()[t], m)) continue;
    const double share = rateIn(chain, t, m) / total;
    for (const auto& [end, p] : endsOf(kit, chain, kit.fire(kit.trans()[t], m))) ends[end] += share * p;
  }
  return ends;
}

const char* const kPathNets[] = {kLine, kChoice, kShared, kVanishingStart};

// Mass on vanishing states moves on to the tangible states it ends in;
// what tangible states hold stays.
TEST_F(Vanishing, SettledMassRestsWhereTheImmediateFiringsEnd) {
  for (const char* andl : kPathNets) {
    ChainKit kit(andl);
    auto chain = kit.chain();
    const auto index = indexOf(*chain);
    ProbVector x(index.size(), true);
    std::vector<double> expected(index.size(), 0.0);
    for (const auto& [m, i] : index) {
      x[i] = static_cast<double>(i + 1);
      for (const auto& [end, p] : endsOf(kit, *chain, m)) expected[index.at(end)] += p * static_cast<double>(i + 1);
    }
    settleOnTangible(*chain, x);
    for (const auto& [m, i] : index) EXPECT_NEAR(x[i], expected[i], 1e-12) << chain->getNet().getName() << " " << i;
  }
}

// A vanishing state takes the values of the tangible states it ends in,
// weighted; pullIntoInitial does so for the initial state alone.
TEST_F(Vanishing, VanishingStatesTakeTheValuesOfTheirEnds) {
  for (const char* andl : kPathNets) {
    ChainKit kit(andl);
    auto chain = kit.chain();
    const auto index = indexOf(*chain);
    ProbVector v(index.size(), true), atStart(index.size(), true);
    std::vector<double> expected(index.size(), 0.0);
    for (const auto& [m, i] : index) {
      v[i] = kit.vanishing(m) ? 100.0 : static_cast<double>(i + 1);
      for (const auto& [end, p] : endsOf(kit, *chain, m)) expected[i] += p * static_cast<double>(index.at(end) + 1);
    }
    for (const auto& [m, i] : index) atStart[i] = v[i];
    pullIntoInitial(*chain, atStart);
    EXPECT_NEAR(initialValue(*chain, v), expected[index.at(kit.initial())], 1e-12);
    pullFromTangible(*chain, v);
    for (const auto& [m, i] : index) {
      EXPECT_NEAR(v[i], expected[i], 1e-12) << chain->getNet().getName() << " " << i;
      const bool pulled = m == kit.initial() && kit.vanishing(m);
      EXPECT_EQ(atStart[i], pulled ? v[i] : kit.vanishing(m) ? 100.0 : static_cast<double>(i + 1)) << i;
    }
  }
  // By hand: the start p = 2 stands for q = 2, q = r = 1, r = 2 with 1/3,
  // 1/2, 1/6.
  ChainKit kit(kVanishingStart);
  auto chain = kit.chain();
  const auto index = indexOf(*chain);
  ProbVector v(index.size(), true);
  v = 0.0;
  v[index.at({0, 2, 0, 0})] = 1;
  v[index.at({0, 1, 1, 0})] = 2;
  v[index.at({0, 0, 2, 0})] = 3;
  EXPECT_NEAR(initialValue(*chain, v), 1.0 / 3 + 1 + 0.5, 1e-15);
}

// kLine with a stochastic transition (c) and a reward (on g) where the
// immediate transitions preempt them.
const char* const kPreempted = R"(gspn [preempted] {
places: p0 = 1; g = 0; h = 0; t = 0;
transitions:
  a : [p0 >= 1] : [p0 - 1] & [g + 1] : 1;
  c : [g >= 1] : [g - 1] & [p0 + 1] : 4;
  i1 : [g >= 1] : [g - 1] & [h + 1] : ImmediateFiring(1);
  i2 : [h >= 1] : [h - 1] & [t + 1] : ImmediateFiring(1);
  b : [t >= 1] : [t - 1] & [p0 + 1] : 2;
})";

// Row sums read no values: they are the exit rates of the tangible states,
// and 0 on the vanishing ones, in one copy and over reward levels.
TEST_F(Vanishing, RowSumsOfAGspnAreTheExitRatesOfItsTangibleStates) {
  ChainKit kit(kPreempted);
  auto chain = kit.chain();
  chain->addRewards(readRewards(kit, "rewards [r] { p0 > 0 : 3 ; g > 0 : 5 ; }\n"));
  const auto index = indexOf(*chain);
  const uint64_t n = index.size();
  const uint64_t p0 = index.at(token(kit, "p0")), t = index.at(token(kit, "t"));
  // One copy: a at 1 from p0, b at 2 from t.
  {
    ProbVector one(1, true), y(n, true), none(0, false);
    y = 0.0;
    GenericSolver s(2);
    s.solve<C02, SteadyStateCheck>(one, y, chain.get(), none, none, none, 1, 1, true, false, nullptr, true, true);
    for (uint64_t i = 0; i < n; ++i) EXPECT_EQ(y[i], i == p0 ? 1.0 : i == t ? 2.0 : 0.0) << i;
  }
  // Four levels of width 1: p0 earns 3 a time unit, so it also leaves for
  // the next level at 3, below the top level. At the top level the
  // transient partition computes no row; the other two keep the ordinary
  // transitions there.
  // No until restricts the rows.
  kelvor::sidd::ExtractionMULTI::getInstance().reset();
  FiniteMarkovRewardModel levels(*chain, chain->rewardStructures.at("r"), 2, 2, 0);
  ASSERT_EQ(levels.levels, 4u);
  const auto check = [&](auto configuration, double p0Top, double tTop, const char* what) {
    using A = decltype(configuration);
    for (uint32_t threads : {1u, 2u, 4u}) {
      ProbVector one(1, true), y(4 * n, true), none(0, false);
      y = 0.0;
      GenericSolver s(threads);
      s.solve<A, SteadyStateCheck>(one, y, &levels, none, none, none, 1, 1, true, false, nullptr, true, true);
      for (uint64_t level = 0; level < 4; ++level)
        for (uint64_t i = 0; i < n; ++i) {
          const double p0Rate = level < 3 ? 4.0 : p0Top, tRate = level < 3 ? 2.0 : tTop;
          EXPECT_EQ(y[level * n + i], i == p0  ? p0Rate
                                      : i == t ? tRate
                                               : 0.0)
              << what << " threads " << threads << " level " << level << " state " << i;
        }
    }
  };
  check(C22(), 0, 0, "C22");
  check(C23(), 1, 2, "C23");
  check(C26(), 1, 2, "C26");
  kelvor::sidd::ExtractionMULTI::getInstance().reset();
}

// An immediate cycle that keeps its mass.
const char* const kTrap = R"(gspn [trap] {
places: p0 = 1; g = 0; h = 0;
transitions:
  a : [p0 >= 1] : [p0 - 1] & [g + 1] : 1;
  i1 : [g >= 1] : [g - 1] & [h + 1] : ImmediateFiring(1);
  i2 : [h >= 1] : [h - 1] & [g + 1] : ImmediateFiring(1);
})";

using VanishingDeathTest = Vanishing;

// One Jacobi step on the net with x = 1 and exit rates 1 ends the run with
// the message; the solver's threads start after the fork.
void expectUnsettled(const char* andl, int passes, uint32_t threads, const std::string& message) {
  ChainKit kit(andl);
  kit.options.maxIterations.setValue(passes);
  auto chain = kit.chain();
  Vectors r(chain->getStateIndex().getStateNr());
  r.x = 1.0;
  r.d = 1.0;
  auto run = [&] {
    GenericSolver s(threads);
    s.solve<C09, SteadyStateCheck>(r.x, r.y, chain.get(), r.d, r.sum, r.b, 1, 1, true, false, nullptr, true, true);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(1), message);
}

// An immediate cycle that keeps its mass never settles; one with an exit
// decays until what moves is negligible.
TEST_F(VanishingDeathTest, ImmediateCyclesAndANotANumberWeight) {
  expectUnsettled(kTrap, 40, 2, "^vanishing-state elimination did not settle after 40 passes\n$");
  {
    ChainKit kit(R"(gspn [leaky] {
places: p0 = 1; g = 0; h = 0; t = 0;
transitions:
  a : [p0 >= 1] : [p0 - 1] & [g + 1] : 1;
  i1 : [g >= 1] : [g - 1] & [h + 1] : ImmediateFiring(1);
  i2 : [h >= 1] : [h - 1] & [g + 1] : ImmediateFiring(1);
  i3 : [h >= 1] : [h - 1] & [t + 1] : ImmediateFiring(1);
  b : [t >= 1] : [t - 1] & [p0 + 1] : 1;
})");
    auto chain = kit.chain();
    const auto index = indexOf(*chain);
    Vectors r(index.size());
    r.x[index.at(token(kit, "p0"))] = 1;
    r.d = 1.0;
    GenericSolver s(2);
    s.solve<C09, SteadyStateCheck>(r.x, r.y, chain.get(), r.d, r.sum, r.b, 1, 1, true, false, nullptr, true, true);
    EXPECT_NEAR(r.x[index.at(token(kit, "t"))], 1.0, 1e-15);
  }
  // Weights that sum to 0 at the choice give 0/0 shares.
  expectUnsettled(R"(gspn [nan] {
places: p0 = 1; p1 = 0; p2 = 0; p3 = 0;
transitions:
  t0 : [p0 >= 1] : [p0 - 1] & [p1 + 1] : 1;
  i1 : [p1 >= 1] : [p1 - 1] & [p2 + 1] : ImmediateFiring(p1 - 1);
  i2 : [p1 >= 1] : [p1 - 1] & [p3 + 1] : ImmediateFiring(1 - p1);
  t2 : [p2 >= 1] : [p2 - 1] & [p0 + 1] : 1;
  t3 : [p3 >= 1] : [p3 - 1] & [p0 + 1] : 1;
})",
                  30, 1, "did not settle after 30 passes");
}

// Mass that circles among vanishing states never rests.
TEST_F(VanishingDeathTest, SettlingAnImmediateCycleEndsTheRun) {
  ChainKit kit(kTrap);
  kit.options.maxIterations.setValue(40);
  auto chain = kit.chain();
  ProbVector x(chain->getStateIndex().getStateNr(), true);
  x = 1.0;
  EXPECT_EXIT(settleOnTangible(*chain, x), testing::ExitedWithCode(1),
              "^vanishing-state elimination did not settle after 40 passes\n$");
}

// The in-place sweeps without an elimination refuse them in the set-up,
// symbolic or sparse.
TEST_F(VanishingDeathTest, SweepsWithoutEliminationRefuseVanishingStates) {
  ChainKit kit(kLine);
  auto chain = kit.chain();
  Vectors r(chain->getStateIndex().getStateNr());
  for (bool sparse : {false, true}) {
    auto pseudo = [&] {
      GenericSolver s(2);
      ProbVector y(0, false);
      s.solve<C14, SteadyStateCheck>(r.x, y, chain.get(), r.d, r.sum, r.b, 1, 1, true, sparse, nullptr, true, true);
    };
    EXPECT_EXIT(pseudo(), testing::ExitedWithCode(1), "^ShiftingForbidden::shiftBefore should never be called");
    auto inPlace = [&] {
      GenericSolver s(1);
      ProbVector y(r.x, true);
      s.solve<C17, SteadyStateCheck>(r.x, y, chain.get(), r.d, r.sum, r.b, 1, 1, true, sparse, nullptr, true, true);
    };
    EXPECT_EXIT(inPlace(), testing::ExitedWithCode(1), "^ShiftingForbidden::shiftBefore should never be called");
  }
}

}  // namespace
