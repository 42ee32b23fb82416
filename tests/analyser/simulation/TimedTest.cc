// Immediate transitions and the time events of deterministic and scheduled
// transitions: the two containers, what runs and steps make of them, and
// the algorithms that cannot hold a fixed delay refusing them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "analyser/simulation/DeltaLeaping.h"
#include "analyser/simulation/DiscreteEvent.h"
#include "analyser/simulation/ExplicitFAU.h"
#include "analyser/simulation/ImmediateTransitionList.h"
#include "analyser/simulation/SimKit.h"
#include "analyser/simulation/TauLeaping.h"
#include "analyser/simulation/TimeEventTimeline.h"

namespace kelvor::test {
namespace {

using kelvor::simulation::ImmediateTransitionList;
using kelvor::simulation::TimeEventTimeline;

// The list draws u from its own engine, seeded with the next rand().
TEST(ImmediateList, TheWeightsDivideTheUnitInterval) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::srand(seed);
    ImmediateTransitionList list;
    std::srand(seed);
    kelvor::simulation::RandomEngine same(static_cast<uint32_t>(std::rand()));
    list.InsertImmediateTransition(2, 1);
    list.InsertImmediateTransition(5, 3);
    const double u = kelvor::simulation::uniform01(same);
    const long chosen = list.ChooseTransitionByWeight();
    EXPECT_EQ(chosen, u < 0.25 ? 2 : 5) << "u = " << u;
    EXPECT_EQ(list.GetElemCount(), 1u);
    EXPECT_DOUBLE_EQ(list.getWeightSum(), chosen == 2 ? 3.0 : 1.0);
  }
}

TEST(ImmediateList, InsertingReplacesAndANonPositiveWeightRemoves) {
  ImmediateTransitionList list;
  list.InsertImmediateTransition(1, 2);
  list.InsertImmediateTransition(4, 0.5);
  list.InsertImmediateTransition(1, 5);
  EXPECT_EQ(list.GetElemCount(), 2u);
  EXPECT_DOUBLE_EQ(list.getWeightSum(), 5.5);
  list.InsertImmediateTransition(4, std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(list.GetElemCount(), 1u);
  list.InsertImmediateTransition(1, 0);
  EXPECT_EQ(list.GetElemCount(), 0u);
  EXPECT_EQ(list.getWeightSum(), 0.0);
  EXPECT_EQ(list.ChooseTransitionByUniformDistribution(), -1);
  list.InsertImmediateTransition(3, 1);
  EXPECT_EQ(list.ChooseTransitionByUniformDistribution(), 3);
}

TEST(Timeline, OneEventPerTransitionInTimeAndInsertionOrder) {
  TimeEventTimeline line;
  line.InsertTimeEvent(9, 7);
  line.InsertTimeEvent(9, 5);
  EXPECT_EQ(line.GetTimeEventTime(100), 7);
  line.InsertTimeEvent(1, 4);
  line.InsertTimeEvent(0, 4);
  const auto batch = line.GetTimeEvent(4);
  ASSERT_EQ(batch.size(), 2u);
  EXPECT_EQ(batch.begin()->second, 1);
  EXPECT_EQ(std::next(batch.begin())->second, 0);
  EXPECT_TRUE(line.GetTimeEvent(3.9).empty());
  EXPECT_EQ(line.GetTimeEventTime(10), 4);
  EXPECT_EQ(line.GetTimeEventTime(2), 2);
  line.RemoveElem(1);
  line.RemoveElem(0);
  EXPECT_EQ(line.GetTimeEvent(100).begin()->second, 9);
  line.Clear();
  line.InsertTimeEvent(3, -1);
  EXPECT_TRUE(line.GetTimeEvent(100).empty());
}

// Runs a net and returns the simulation for its sums.
template <class Algorithm = kelvor::simulation::Gillespie>
struct NetRun {
  ChainKit kit;
  std::unique_ptr<kelvor::ctmc::MarkovModel> model;
  SimulatedWith<Algorithm> run;
  const std::unique_ptr<kelvor::simulation::Simulation<Algorithm>>& sim = run.sim;
  NetRun(const std::string& andl, int runs, double stop, const std::string& split, unsigned seed)
      : kit(andl), model(kit.model()), run(*model, runs, stop, split, 2, seed) {}
  double fired(const std::string& t) const {
    double n = 0;
    for (const auto& row : sim->getFiringSums()) n += row[transIdx(kit, t)];
    return n;
  }
  double mean(size_t row, const std::string& p) const {
    return sim->getMarkingSums()[row][placeIdx(kit, p)] / run.options.simRuns.getValue();
  }
};

template <class Algorithm>
class TimedRuns : public testing::Test {};
TYPED_TEST_SUITE(TimedRuns, ExactAlgorithms);

TYPED_TEST(TimedRuns, ImmediateTransitionsFireByWeightAndBeforeAnyStochasticOne) {
  NetRun<TypeParam> r(sourceFile("tests/e2e/fixtures/gspn.andl"), 400, 50, "", 17);
  const double i1 = r.fired("i1"), i2 = r.fired("i2"), n = i1 + i2;
  ASSERT_GT(n, 1000);
  EXPECT_NEAR(i1 / n, 1.0 / 3, kZ * std::sqrt(2.0 / 9 / n));
  EXPECT_EQ(r.fired("t4"), 0.0);
  EXPECT_EQ(r.fired("t0"), n);
}

TYPED_TEST(TimedRuns, ADelayedTransitionFiresAtItsTimeAfterTheRowThere) {
  NetRun<TypeParam> r(
      "spn [det] { places: a = 1; b = 0; transitions: d : [a >= 1] : [a - 1] & [b + 1] : DeterministicFiring(1); }", 5,
      2, "2", 1);
  EXPECT_EQ(r.mean(1, "a"), 1.0);
  EXPECT_EQ(r.mean(2, "a"), 0.0);
  const auto& fr = r.sim->getFiringSums();
  EXPECT_EQ(fr[1][0], 0.0);
  EXPECT_EQ(fr[2][0], 5.0);
}

TYPED_TEST(TimedRuns, AScheduledTransitionFiresOnce) {
  NetRun<TypeParam> r("spn [sch] { places: b = 0; transitions: s : : [b + 1] : ScheduledFiring(1, 0, 1); }", 3, 3, "3", 1);
  EXPECT_EQ(r.mean(0, "b"), 0.0);
  EXPECT_EQ(r.mean(3, "b"), 1.0);
  EXPECT_EQ(r.fired("s"), 3.0);
}

// d1 and d2 fall due together and want the one token of a; "look" only
// reads a and falls due with them, so it must find a empty.
TYPED_TEST(TimedRuns, OfABatchCompetingForOneTokenExactlyOneFires) {
  NetRun<TypeParam> r(R"(spn [race] { places: a = 1; b = 0; c = 0; seen = 0;
transitions:
  d1 : [a >= 1] : [a - 1] & [b + 1] : DeterministicFiring(1);
  look : [a >= 1] : [seen + 1] : DeterministicFiring(1);
  d2 : [a >= 1] : [a - 1] & [c + 1] : DeterministicFiring(1);
})",
           400, 2, "", 8);
  EXPECT_DOUBLE_EQ(r.mean(1, "b") + r.mean(1, "c"), 1.0);
  EXPECT_EQ(r.mean(1, "seen"), 0.0);
  const double b = r.mean(1, "b");
  EXPECT_NEAR(b, 0.5, kZ * 0.5 / std::sqrt(400.0));
}

// A step's record names the firing that entered its marking and lists
// every firing of the step: e almost surely first, then at time 1 the
// batch of d with the immediate i it enables, then nothing in the dead
// marking. A stale transition would earn its reward a second time.
TYPED_TEST(TimedRuns, AStepRecordsWhatItFired) {
  const char* net = R"(gspn [steps] { places: a = 1; b = 0; c = 0; x = 0;
transitions:
  e : [a >= 1] : [a - 1] & [b + 1] : 1000;
  d : [b >= 1] : [b - 1] & [c + 1] : DeterministicFiring(1);
  i : [c >= 1] : [c - 1] & [x + 1] : ImmediateFiring(1);
})";
  Restarted<TypeParam> s(net, 3);
  const auto& r = s.sim->getStepAlgorithm().getStep();
  EXPECT_EQ(r.transition, -1);
  EXPECT_TRUE(r.fired.empty());
  auto names = [&] {
    std::string text;
    for (const auto& f : r.fired) text += std::to_string(f.transition) + "x" + std::to_string(f.times) + " ";
    return text;
  };
  const std::string e = std::to_string(transIdx(s.kit, "e")), d = std::to_string(transIdx(s.kit, "d")),
                    i = std::to_string(transIdx(s.kit, "i"));
  s.sim->next(false);
  EXPECT_EQ(r.transition, static_cast<int32_t>(transIdx(s.kit, "e")));
  EXPECT_EQ(names(), e + "x1 ");
  s.sim->next(false);
  EXPECT_EQ(r.transition, static_cast<int32_t>(transIdx(s.kit, "d")));
  EXPECT_EQ(names(), d + "x1 " + i + "x1 ");
  EXPECT_EQ(r.marking->get(placeIdx(s.kit, "x")), 1u);
  EXPECT_TRUE(r.ended);
  s.sim->next(false);
  EXPECT_TRUE(r.fired.empty());
}

// Algorithms without a timeline between their steps, or without a clock
// at all, would leave a fixed delay out or take it for a rate: a net with
// deterministic or scheduled transitions is refused, naming them. Delta
// leaping would take a weight for a rate too, and the discrete event
// simulation never fires an immediate transition (so t4 of gspn.andl would
// fire in the vanishing marking): both refuse immediate transitions.
template <class Algorithm>
std::string refusal(kelvor::ctmc::MarkovModel& model) {
  try {
    SimulatedWith<Algorithm> run(model, 2, 2, "", 1, 1);
  } catch (const vesk::exc::Exc& e) {
    return e.getMsg();
  }
  return "";
}

TEST(TimedTransitions, AlgorithmsThatCannotHoldTheDelaysRefuseTheNet) {
  struct Case {
    std::string what;
    std::string refused;
    std::string message;
  };
  std::vector<Case> cases;
  {
    ChainKit kit(
        "spn [timed] { places: a = 1; b = 0; transitions: d : [a >= 1] : [a - 1] & [b + 1] : DeterministicFiring(1);"
        " s : : [b + 1] : ScheduledFiring(1, 0, 1); t : [b >= 1] : [b - 1] : 1; }");
    auto model = kit.model();
    const std::string fixed = " cannot hold the fixed delays of the deterministic or scheduled transitions d, s: ";
    cases.push_back({"tau leaping (--sim-algorithm=3)", fixed, refusal<kelvor::simulation::TauLeaping>(*model)});
    cases.push_back({"delta leaping (--sim-algorithm=4)", fixed, refusal<kelvor::simulation::DeltaLeaping>(*model)});
    cases.push_back({"the discrete event simulation (--sim-algorithm=97)", fixed,
                     refusal<kelvor::simulation::DiscreteEvent>(*model)});
    cases.push_back({"the fast adaptive uniformization (--approximative, --sim-algorithm=99)", fixed,
                     refusal<kelvor::simulation::ExplicitFAU>(*model)});
    // The exact methods hold them.
    EXPECT_EQ(refusal<kelvor::simulation::Gillespie>(*model), "");
  }
  {
    ChainKit kit(sourceFile("tests/e2e/fixtures/gspn.andl"));
    auto model = kit.model();
    const std::string zero = " cannot fire the immediate transitions i1, i2 without delay: ";
    cases.push_back({"delta leaping (--sim-algorithm=4)", zero, refusal<kelvor::simulation::DeltaLeaping>(*model)});
    cases.push_back({"the discrete event simulation (--sim-algorithm=97)", zero,
                     refusal<kelvor::simulation::DiscreteEvent>(*model)});
    // The exact methods fire them at once, tau leaping after every leap and
    // every single step.
    EXPECT_EQ(refusal<kelvor::simulation::Gillespie>(*model), "");
    EXPECT_EQ(refusal<kelvor::simulation::TauLeaping>(*model), "");
  }
  for (const Case& c : cases) {
    EXPECT_EQ(c.message.find(c.what + c.refused), 0u) << c.message;
    EXPECT_NE(c.message.find("--sim-algorithm=1, 2 or 5"), std::string::npos) << c.message;
  }
}

// Bursts of immediate firings: a ring of immediate transitions, or one
// whose way out has weight 0, never lets time move on and must end the run
// with an error naming the transitions that cycle; a way out of weight
// 1e-6, taken after about a million firings (past the length at which a
// burst is searched), must not.
struct Burst {
  const char* name;
  const char* andl;
  const char* refusal;
  const char* markings;
};

const Burst kBursts[] = {
    {"a ring of three",
     "gspn [ring] { places: A = 1; B = 0; C = 0; transitions: i1 : [A >= 1] : [A - 1] & [B + 1] : ImmediateFiring(1); "
     "i2 : [B >= 1] : [B - 1] & [C + 1] : ImmediateFiring(1); i3 : [C >= 1] : [C - 1] & [A + 1] : ImmediateFiring(1); "
     "}",
     "the immediate transitions i1, i2, i3 fire for ever from the marking ", " at time 0: each of the 3 markings"},
    {"a way out of weight 0",
     "gspn [out0] { places: X = 1; Y = 0; Z = 0; transitions: xy : [X >= 1] : [X - 1] & [Y + 1] : ImmediateFiring(1); "
     "yx : [Y >= 1] : [Y - 1] & [X + 1] : ImmediateFiring(1); out : [Y >= 1] : [Y - 1] & [Z + 1] : ImmediateFiring(0); "
     "}",
     "the immediate transitions xy, yx fire for ever from the marking ", " at time 0: each of the 2 markings"},
    {"a rare way out",
     "gspn [out] { places: X = 1; Y = 0; Z = 0; transitions: xy : [X >= 1] : [X - 1] & [Y + 1] : ImmediateFiring(1); "
     "yx : [Y >= 1] : [Y - 1] & [X + 1] : ImmediateFiring(1); out : [Y >= 1] : [Y - 1] & [Z + 1] : "
     "ImmediateFiring(0.000001); }",
     nullptr, nullptr},
};

TYPED_TEST(TimedRuns, AnEndlessBurstOfImmediateFiringsIsRefused) {
  for (const Burst& b : kBursts) {
    SCOPED_TRACE(b.name);
    std::string message;
    try {
      NetRun<TypeParam> r(b.andl, 3, 1, "", 4);
      EXPECT_EQ(r.mean(1, "Z"), 1.0);
    } catch (const std::exception& e) {
      message = e.what();
    }
    if (b.refusal == nullptr) {
      EXPECT_EQ(message, "");
    } else {
      EXPECT_NE(message.find(b.refusal), std::string::npos) << message;
      EXPECT_NE(message.find(b.markings), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace kelvor::test
