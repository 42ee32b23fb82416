// The place and transition records a simulation builds from the arcs and
// rates of the net.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analyser/simulation/SimKit.h"
#include "common/auxi/PhysicalMemory.h"
#include "common/exc/Exc.h"
#include "common/functions/FunctionRegistry.h"

namespace kelvor::test {
namespace {

using kelvor::ptnet::PTArc;
using kelvor::simulation::FiringEffect;
using kelvor::simulation::PrePlace;

constexpr uint32_t kNone = 4294967295u;

// Nets built on the net API: one transition t over the place p (and q).
struct ArcCase {
  const char* name;
  std::vector<std::pair<uint32_t, PTArc::ArcType>> in;  // arcs p -> t
  uint32_t out;                                         // weight t -> p, 0 for none
  bool fixed;
  std::vector<PrePlace> intervals;
  std::vector<FiringEffect> effects;
  bool nonConsuming;
};

const ArcCase kArcCases[] = {
    {"no input arc", {}, 1, false, {}, {{0, 1, false}}, true},
    {"ordinary 2 and read 5",
     {{2, PTArc::ordinaryArc}, {5, PTArc::readArc}},
     0,
     false,
     {{0, 5, kNone}},
     {{0, -2, false}},
     false},
    {"ordinary 3 and inhibitor 2",
     {{3, PTArc::ordinaryArc}, {2, PTArc::inhibitorArc}},
     0,
     false,
     {{0, 3, 2}},
     {{0, -3, false}},
     false},
    {"inhibitors 4 and 2", {{4, PTArc::inhibitorArc}, {2, PTArc::inhibitorArc}}, 0, false, {{0, 0, 2}}, {}, true},
    {"self-loop of weight 2", {{2, PTArc::ordinaryArc}}, 2, false, {{0, 2, kNone}}, {}, false},
    {"reset and output 3", {{1, PTArc::resetArc}}, 3, false, {{0, 0, kNone}}, {{0, 3, true}}, true},
    {"fixed place with an input arc", {{1, PTArc::ordinaryArc}}, 0, true, {{0, 1, kNone}}, {}, false},
};

TEST(Records, ArcsFoldIntoIntervalsAndEffects) {
  for (const ArcCase& c : kArcCases) {
    SCOPED_TRACE(c.name);
    ChainOptions options;
    TestNet net;
    net.net->add(new kelvor::ptnet::Place("p", "p", 6, c.fixed, 0));
    net.trans("t");
    for (const auto& [w, type] : c.in) net.in("p", "t", w, type);
    if (c.out != 0) net.out("t", "p", c.out);
    net.setUp();
    vesk::functions::SIMFunctionBuilder builder{vesk::functions::fReg()};
    kelvor::ctmc::MarkovModel model(*net.net, *net.plOrder, *net.trOrder, builder);
    SimOptionSet o;
    o.set(1, 1, "");
    Sim sim(model, o.record);
    const auto& r = sim.getTransitions().at(0);
    ASSERT_EQ(r.enablingIntervals.size(), c.intervals.size());
    for (size_t i = 0; i < c.intervals.size(); ++i) {
      EXPECT_EQ(r.enablingIntervals[i].place, c.intervals[i].place);
      EXPECT_EQ(r.enablingIntervals[i].lower, c.intervals[i].lower);
      EXPECT_EQ(r.enablingIntervals[i].upper, c.intervals[i].upper);
    }
    ASSERT_EQ(r.firingEffects.size(), c.effects.size());
    for (size_t i = 0; i < c.effects.size(); ++i) {
      EXPECT_EQ(r.firingEffects[i].change, c.effects[i].change);
      EXPECT_EQ(r.firingEffects[i].reset, c.effects[i].reset);
    }
    EXPECT_EQ(r.nonConsuming, c.nonConsuming);
    EXPECT_EQ(r.dependants, std::vector<uint32_t>{0});
    EXPECT_EQ(sim.getPlaces().at(0).changedBy.size(), c.effects.size());
  }
}

// a -> b changes a and b; "watch" reads b by an arc, "spy" only in its
// rate; "loop" has a self-loop on a, so it is no dependant through a.
TEST(Records, DependantsAreTheTransitionsThatReadAChangedPlace) {
  ChainKit kit(R"(spn [deps] {
places: a = 1; b = 0; c = 0; d = 1;
transitions:
  move : [a >= 1] : [a - 1] & [b + 1] : 1;
  watch : [b >= 1] : [c + 1] : 1;
  spy : [d >= 1] : [d - 1] & [d + 1] : 1 + b;
  loop : [a >= 2] : [a - 2] & [a + 2] & [c + 1] : 1;
  idle : [c >= 5] : : 1;
})");
  auto model = kit.model();
  SimOptionSet o;
  o.set(1, 1, "");
  Sim sim(*model, o.record);
  const auto& ts = sim.getTransitions();
  const uint32_t move = transIdx(kit, "move"), watch = transIdx(kit, "watch"), spy = transIdx(kit, "spy"),
                 loop = transIdx(kit, "loop"), idle = transIdx(kit, "idle");
  std::vector<uint32_t> moveDeps{move, watch, spy, loop};
  std::sort(moveDeps.begin(), moveDeps.end());
  EXPECT_EQ(ts[move].dependants, moveDeps);
  EXPECT_EQ(ts[spy].dependants, std::vector<uint32_t>{spy});
  std::vector<uint32_t> loopDeps{loop, idle};
  std::sort(loopDeps.begin(), loopDeps.end());
  EXPECT_EQ(ts[loop].dependants, loopDeps);

  // The rate read without an arc follows b in a run: after move fires,
  // spy's rate is 2.
  auto& step = static_cast<kelvor::simulation::Gillespie&>(sim.getStepAlgorithm());
  sim.next(true);
  EXPECT_DOUBLE_EQ(step.getRates()[spy], 1.0);
  while (step.getStep().marking->get(placeIdx(kit, "b")) == 0) sim.next(false);
  EXPECT_DOUBLE_EQ(step.getRates()[spy], 2.0);
}

// "_SimEnd" is registered by each simulation, after the model has parsed
// the rate that reads it.
TEST(Records, RatesReadTheEndTimeOfTheirOwnSimulation) {
  vesk::functions::fReg().removeFunction("_SimStart");
  vesk::functions::fReg().removeFunction("_SimEnd");
  ChainKit kit("spn [ends] { places: a = 0; transitions: t : : [a + 1] : _SimEnd + _SimStart; }");
  auto model = kit.model();
  for (double stop : {5.0, 8.0}) {
    SimOptionSet o;
    o.set(1, stop, "");
    o.simStart.setValue(0.5);
    Sim sim(*model, o.record);
    const auto& r = sim.getTransitions().at(0);
    EXPECT_DOUBLE_EQ((*r.rateEvaluator)(sim.getInitialMarking().get()), stop + 0.5);
  }
}

// The checkers move sim-start and sim-stop from one formula to the next: the
// grid follows the options, and is built again only when they changed.
TEST(Records, TheGridFollowsTheOptions) {
  SimOptionSet o;
  o.simStop.setValue(10);
  o.simStart.setValue(2);
  o.splitInterval.setValue("4");
  const auto* grid = &o.record.getIntervalSplit();
  EXPECT_EQ(grid->getPoints(), (std::vector<double>{2, 2, 2, 2}));
  EXPECT_EQ(&o.record.getIntervalSplit(), grid);
  o.simStop.setValue(6);
  EXPECT_EQ(o.record.getIntervalSplit().getPoints(), (std::vector<double>{1, 1, 1, 1}));
  o.simStart.setValue(0);
  EXPECT_EQ(o.record.getIntervalSplit().getPoints(), (std::vector<double>{1.5, 1.5, 1.5, 1.5}));
  o.splitInterval.setValue("2");
  EXPECT_EQ(o.record.getIntervalSplit().getPoints(), (std::vector<double>{3, 3}));

  SimOptionSet bare;
  bare.splitInterval.setValue("");
  EXPECT_EQ(bare.record.getIntervalSplit().getPoints(), std::vector<double>{1.0});
}

// A grid step and three sums of a place or a transition per output point,
// here and in each worker's copy: 104 bytes a point for one place and one
// transition, twice with one thread.
TEST(Records, SumsAtMoreOutputPointsThanTheMachineHoldsAreRefused) {
  ChainKit kit("spn [one] { places: a = 0; transitions: t : : [a + 1] : 1; }");
  auto model = kit.model();
  vesk::aux::setPhysicalMemory(1 << 20);
  SimOptionSet fits;
  fits.set(1, 10, "5000");
  EXPECT_EQ(Sim(*model, fits.record).getMarkingSums().size(), 5001u);
  SimOptionSet beyond;
  beyond.set(1, 10, "6000");
  try {
    Sim sim(*model, beyond.record);
    ADD_FAILURE() << "6,001 output points taken on a machine of 1 MB";
  } catch (const vesk::exc::NoFreeExc& e) {
    // Counted before the grid takes its steps.
    EXPECT_EQ(e.getMsg().find("the option split-interval=6000 of 6000 steps needs "), 0u) << e.getMsg();
  }
  vesk::aux::setPhysicalMemory(0);
}

}  // namespace
}  // namespace kelvor::test
