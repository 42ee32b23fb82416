// Discrete-event simulation: its rate bounds and step counts, the restart
// of a grid step under a raised bound, the last row, that only stochastic
// transitions fire, and loose closed forms where a grid step holds many
// uniformisation steps. It approximates and is never a reference.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "analyser/simulation/DiscreteEvent.h"
#include "analyser/simulation/SimKit.h"

namespace kelvor::test {
namespace {

using kelvor::simulation::DiscreteEvent;
using DeSim = kelvor::simulation::Simulation<DiscreteEvent>;

struct BoundCase {
  double rate, stop;
  const char* split;
  double bound;
  bool fires;
};

TEST(DiscreteEvent, TheFirstStepRaisesTheBoundToAWholeNumber) {
  // 0.3 under bound 1 in a step of 0.5: no uniformisation step at all.
  for (const BoundCase& c : {BoundCase{2.5, 1, "1", 3, true}, BoundCase{0.3, 0.5, "1", 1, false},
                             BoundCase{4.0, 1, "1", 4, true}}) {
    SCOPED_TRACE(c.rate);
    ChainKit kit("spn [b] { places: p = 0; transitions: t : : [p + 1] : " + std::to_string(c.rate) + "; }");
    auto model = kit.model();
    const SimulatedWith<DiscreteEvent> run(*model, 50, c.stop, c.split, 1, 3);
    ASSERT_EQ(run.sim->getFiringSums().size(), 2u);
    EXPECT_EQ(run.sim->getFiringSums()[1][0] > 0, c.fires);
    // The stepping object has made no run; the bound lives in the worker.
    SimOptionSet o;
    o.set(1, c.stop, c.split);
    DeSim sim(*model, o.record);
    DiscreteEvent& de = sim.getStepAlgorithm();
    de.simulateRun();
    ASSERT_EQ(de.getRateBounds().size(), 1u);
    EXPECT_EQ(de.getRateBounds()[0], c.bound);
  }
}

// a -> b at rate 1, b -> c at rate 1000, one grid step of width 1. Under
// the first bound 1 the step holds one uniformisation step, which must be
// a's firing; the raised bound 1000 then lets b's fire in the same step.
const char* kRamp =
    "spn [ramp] { places: a = 1; b = 0; c = 0; transitions: t1 : [a >= 1] : [a - 1] & [b + 1] : 1;"
    " t2 : [b >= 1] : [b - 1] & [c + 1] : 1000; }";

TEST(DiscreteEvent, AFiringAboveTheBoundRestartsTheStepAtTheSameTime) {
  ChainKit kit(kRamp);
  auto model = kit.model();
  SimOptionSet o;
  o.set(1, 1, "1");
  std::srand(4);
  DeSim sim(*model, o.record);
  DiscreteEvent& de = sim.getStepAlgorithm();
  de.simulateRun();
  EXPECT_EQ(de.getRateBounds()[0], 1000.0);
  EXPECT_EQ(de.getMarkingSums()[1][placeIdx(kit, "c")], 1.0);
  EXPECT_EQ(de.getFiringSums()[1][transIdx(kit, "t2")], 1.0);
  EXPECT_EQ(de.getStep().time, 1.0);

  // The bound stays with the worker: a run from b = 0 never needs it.
  sim.setTempInitialMarking(std::vector<unsigned>{0, 0, 0});
  de.simulateRun();
  EXPECT_EQ(de.getRateBounds()[0], 1000.0);
}

class Probe : public DiscreteEvent {
 public:
  using DiscreteEvent::DiscreteEvent;
  using DiscreteEvent::uniformisedStep;
  using Gillespie::rates;
  using Gillespie::recomputeSums;
  using Gillespie::totalRate;
};

// A total within a relative 2^-52 above the bound keeps the bound; the
// success probability total / bound is then just above 1 and is taken as 1:
// every one of the three steps fires.
TEST(DiscreteEvent, ATotalJustAboveTheBoundFiresAtEveryStep) {
  Stepped<Probe> b("spn [c] { places: p = 0; transitions: t : : [p + 1] : 3; }");
  Probe& de = b.probe();
  b.sim->next(true);
  de.rates[0] = std::nextafter(3.0, 4.0);
  de.recomputeSums();
  double bound = 3;
  ASSERT_TRUE(de.uniformisedStep(1, bound));
  EXPECT_EQ(bound, 3.0);
  EXPECT_EQ(de.getStep().marking->get(0), 3u);
}

// Under a bound of 2^33 a step of width 1 holds 2^33 uniformisation steps,
// which a 32-bit count would wrap to none.
TEST(DiscreteEvent, StepCountsBeyondTwoToThe32DoNotWrap) {
  ChainKit kit("spn [fast] { places: a = 1; b = 0; transitions: t : [a >= 1] : [a - 1] & [b + 1] : 8589934592.0; }");
  auto model = kit.model();
  const SimulatedWith<DiscreteEvent> run(*model, 5, 1, "1", 1, 9);
  EXPECT_EQ(run.sim->getMarkingSums()[1][placeIdx(kit, "b")], 5.0);
}

TEST(DiscreteEvent, WidthsSummingPastTheEndWriteTheLastRowOnce) {
  ChainKit kit("spn [k] { places: p = 2; transitions: t : [p >= 1] : [p - 1] & [p + 1] : 1; }");
  auto model = kit.model();
  SimOptionSet o;
  o.set(7, 0.3, "10");
  double sum = 0;
  for (double w : o.record.getIntervalSplit().getPoints()) sum += w;
  ASSERT_GT(sum, 0.3);
  std::srand(8);
  DeSim sim(*model, o.record);
  sim.start();
  const auto& sums = sim.getMarkingSums();
  ASSERT_EQ(sums.size(), 11u);
  for (size_t r = 0; r < 11; ++r) EXPECT_EQ(sums[r][0], 14.0) << "row " << r;
}

// Loose checks: a grid step of width w under bound b holds b w >= 1000
// uniformisation steps, so the fixed count stands in for the Poisson one.
TEST(DiscreteEvent, ManyStepsPerGridStepMeetTheClosedFormsLoosely) {
  struct Loose {
    const char* name;
    std::string andl;
    const char* place;
    double stop;
    double mean;
  };
  const Loose cases[] = {
      {"on/off at 400", sourceFile("tests/e2e/fixtures/onoff.andl"), "ON", 400, 0.75},
      {"immigration-death at 200",
       "spn [immdeath] { places: X = 10; transitions: in : : [X + 1] : 2; out : [X >= 1] : [X - 1] : 0.5 * X; }", "X",
       200, 4.0},
  };
  const int R = 3000;
  for (const Loose& c : cases) {
    SCOPED_TRACE(c.name);
    ChainKit kit(c.andl);
    auto model = kit.model();
    const SimulatedWith<DiscreteEvent> run(*model, R, c.stop, "1", 2, 12);
    const Stats s = run.stats();
    const uint32_t p = placeIdx(kit, c.place);
    EXPECT_NEAR(s.mean[1][p], c.mean, 2 * tolerance(s.sd[1][p], R));
  }
}

// A later sim-start: the stretch before it is simulated too, so every row
// of the grid is taken (the decay A -> B at 0.5 A from 20).
TEST(DiscreteEvent, ALaterStartStillTakesEveryRow) {
  ChainKit kit("spn [decay] { places: A = 20; B = 0; transitions: d : [A >= 1] : [A - 1] & [B + 1] : 0.5 * A; }");
  auto model = kit.model();
  const int R = 2000;
  SimOptionSet o;
  o.set(R, 400, "2", 2);
  o.simStart.setValue(200);
  std::srand(13);
  DeSim sim(*model, o.record);
  sim.start();
  ASSERT_EQ(sim.getMarkingSums().size(), 3u);
  // Every run is counted in every row; A has long died out.
  for (size_t r = 0; r < 3; ++r) EXPECT_EQ(sim.getMarkingSums()[r][placeIdx(kit, "B")], 20.0 * R) << "row " << r;
  double firings = 0;
  for (const auto& row : sim.getFiringSums()) firings += row[0];
  EXPECT_EQ(firings, 20.0 * R);
}

// Stepped through next it waits exponentially, like the direct method:
// the on/off chain seen at t = 0.5.
TEST(DiscreteEvent, SteppedItMeetsTheOnOffClosedForm) {
  ChainKit kit(sourceFile("tests/e2e/fixtures/onoff.andl"));
  auto model = kit.model();
  SimOptionSet o;
  o.set(1, 10, "");
  std::srand(21);
  DeSim sim(*model, o.record);
  const uint32_t on = placeIdx(kit, "ON");
  const int R = 20000;
  const double at = 0.5;
  double sum = 0;
  for (int r = 0; r < R; ++r) {
    // A step's marking holds until its time.
    const auto* step = &sim.next(true);
    while (step->time <= at) step = &sim.next(false);
    sum += step->marking->get(on);
  }
  const double p = 0.75 + std::exp(-4 * at) / 4;
  EXPECT_NEAR(sum / R, p, tolerance(std::sqrt(p * (1 - p)), R));
}

}  // namespace
}  // namespace kelvor::test
