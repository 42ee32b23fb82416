// Delta leaping: decay, where the method is exact in distribution, and
// other closed forms within a small bias; the degree rule, the biased
// shuffle, the scaling factors and their constants, the step interface.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "analyser/const/BasicConstant.h"
#include "analyser/const/ConstantsRegistry.h"
#include "analyser/options/BasicOption.h"
#include "analyser/options/OptionsRegistry.h"
#include "analyser/simulation/DeltaLeaping.h"
#include "analyser/simulation/LeapForms.h"
#include "analyser/simulation/SimKit.h"

namespace kelvor::test {
namespace {

using kelvor::simulation::DeltaLeaping;

// The two options of delta leaping, added to the registry of the newest
// kit (which made it the global one); each test sets what it needs and
// starts with no constants.
void deltaOptions(double delta, bool scaling) {
  static auto* deltaOpt = new kelvor::options::BasicOption<double>("sim-delta", "time step size in delta-leaping", 1.0, "");
  static auto* scalingOpt = new kelvor::options::BasicOption<bool>(
      "sim-scaling-factor", "compute scaling factor of transition rates in delta-leaping", false, "");
  joinRegistry(*deltaOpt);
  joinRegistry(*scalingOpt);
  deltaOpt->setValue(delta);
  scalingOpt->setValue(scaling);
  kelvor::constants::getConstantRegistry().clear();
}

const LeapForm kDeltaForms[] = {
    // Each step fires Binomial(A, 1 - exp(-0.1 delta)): exact in distribution.
    {"decay of 1000 at 0.1 A", "spn [decay] { places: A = 1000; transitions: d : [A >= 1] : [A - 1] : 0.1 * A; }", "A",
     1000, 10, "5", 0.5, [](double t) { return 1000 * std::exp(-0.1 * t); }, 0.0},
    {"immigration at 20, death at 0.5 X",
     "spn [immdeath] { places: X = 100; transitions: in : : [X + 1] : 20; out : [X >= 1] : [X - 1] : 0.5 * X; }", "X",
     1000, 6, "6", 0.001, [](double t) { return 40 + (100 - 40) * std::exp(-0.5 * t); }, 0.02},
    {"on/off, ON -> OFF at 1, OFF -> ON at 3", nullptr, "ON", 4000, 3, "6", 0.001,
     [](double t) { return 0.75 + std::exp(-4 * t) / 4; }, 0.02},
};

TEST(DeltaLeaping, EveryRowOfTheMeanMeetsTheClosedForm) {
  for (const LeapForm& f : kDeltaForms)
    expectLeapForm<DeltaLeaping>(f, 2468, [](const LeapForm& form) { deltaOptions(form.delta, false); });
}

TEST(DeltaLeaping, TheSameSeedAndThreadsReproduceTheResult) {
  ChainKit kit(std::string(kDeltaForms[1].andl));
  deltaOptions(0.05, true);
  auto model = kit.model();
  const SimulatedWith<DeltaLeaping> a(*model, 50, 4, "4", 3, 77);
  const SimulatedWith<DeltaLeaping> b(*model, 50, 4, "4", 3, 77);
  EXPECT_EQ(a.sim->getMarkingSums(), b.sim->getMarkingSums());
  EXPECT_EQ(a.sim->getFiringSums(), b.sim->getFiringSums());
}

TEST(DeltaLeaping, TheDegreeIsTheFewestTimesALowerBoundFits) {
  struct Case {
    const char* guard;
    bool enabled;
    unsigned degree;
  };
  const Case cases[] = {{"[A >= 2]", true, 3},           {"[A >= 2] & [B >= 3]", true, 1},
                        {"[A >= 8]", false, 0},          {"", true, 1},
                        {"[A >= 1] & [B < 4]", true, 7}, {"[A >= 1] & [B < 3]", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.guard);
    Stepped<DeltaLeaping> s(std::string("spn [g] { places: A = 7; B = 3; transitions: t : ") + c.guard +
                            " : [A - 0] : 1; }");
    deltaOptions(1, false);
    unsigned degree = 99;
    EXPECT_EQ(s.probe().isEnabled(0, degree), c.enabled);
    EXPECT_EQ(degree, c.degree);
  }
}

TEST(DeltaLeaping, TheShuffleSwapsTowardsTheHigherReferenceRate) {
  struct Case {
    const char* rates;
    std::vector<uint32_t> order;
  };
  // Reference rates on the marking of the largest lower bounds: A = 2.
  const Case cases[] = {{"a : [A >= 2] : [A - 0] : 0; b : [A >= 1] : [A - 0] : A;", {1, 0}},
                        {"a : [A >= 2] : [A - 0] : A; b : [A >= 1] : [A - 0] : 0;", {0, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rates);
    Stepped<DeltaLeaping> s(std::string("spn [s] { places: A = 0; transitions: ") + c.rates + " }");
    deltaOptions(1, false);
    DeltaLeaping& w = s.probe();
    EXPECT_EQ(w.getReferenceRates()[0] + w.getReferenceRates()[1], 2.0);
    w.initialiseRun();
    w.shuffle();
    EXPECT_EQ(w.getOrder(), c.order);
  }
}

TEST(DeltaLeaping, ALambdaOfFourQuartersTheFactorAndItsConstant) {
  Stepped<DeltaLeaping> s("spn [q] { places: A = 0; transitions: T : : [A + 1] : 4; U : : [A + 0] : 0.5; }");
  deltaOptions(1, true);
  DeltaLeaping& w = s.probe();
  auto& constants = kelvor::constants::getConstantRegistry();
  auto* sfT = dynamic_cast<kelvor::constants::BasicConstant<double>*>(constants.lookUpConstant("sf_T"));
  ASSERT_NE(sfT, nullptr);
  EXPECT_EQ(sfT->getValue(), 1.0);
  s.sim->next(true);
  s.sim->next(false);
  EXPECT_DOUBLE_EQ(w.getFactors()[transIdx(s.kit, "T")], 0.25);
  EXPECT_DOUBLE_EQ(sfT->getValue(), 0.25);
  // A lambda of at most 1 leaves the factor alone.
  EXPECT_EQ(w.getFactors()[transIdx(s.kit, "U")], 1.0);
  // The factor carries over to the next run and is not applied twice: lambda is now 1.
  s.sim->next(true);
  s.sim->next(false);
  EXPECT_DOUBLE_EQ(sfT->getValue(), 0.25);
  std::ostringstream file;
  constants.output(file);
  EXPECT_NE(file.str().find("sf_T"), std::string::npos) << file.str();
}

TEST(DeltaLeaping, AUserSetFactorIsTheStartAndANonDoubleIsRefused) {
  const char* const net = "spn [q] { places: A = 0; transitions: T : : [A + 1] : 4; }";
  auto& constants = kelvor::constants::getConstantRegistry();
  auto* mine = new kelvor::constants::BasicConstant<double>("sf_T");
  mine->setValue(0.5);
  {
    Stepped<DeltaLeaping> s(net);
    deltaOptions(1, true);
    constants.registerConstant(mine);
    EXPECT_EQ(s.probe().getFactors()[0], 0.5);
    EXPECT_EQ(constants.size(), 1u);
  }
  Stepped<DeltaLeaping> s(net);
  deltaOptions(1, true);
  constants.registerConstant(new kelvor::constants::BasicConstant<int>("sf_T"));
  EXPECT_THROW(s.probe(), vesk::exc::Exc);
  constants.clear();
}

TEST(DeltaLeaping, StepsAdvanceByDeltaAndADeadMarkingEndsTheRun) {
  // The rate makes the single firing all but certain in the first step.
  Stepped<DeltaLeaping> s("spn [d] { places: A = 1; B = 0; transitions: t : [A >= 1] : [A - 1] & [B + 1] : 200; }");
  deltaOptions(0.25, false);
  std::srand(9);
  EXPECT_DOUBLE_EQ(s.sim->next(true).time, 0.25);
  const auto& after = s.sim->next(false);
  EXPECT_DOUBLE_EQ(after.time, 0.5);
  EXPECT_EQ(after.marking->get(placeIdx(s.kit, "B")), 1u);
  EXPECT_FALSE(after.ended);
  EXPECT_TRUE(s.sim->next(false).ended);
}

// A leap lists each transition it fired with how often; one that fires
// nothing enters its marking by no firing, whatever fired before it.
TEST(DeltaLeaping, ALeapRecordsWhatItFired) {
  Stepped<DeltaLeaping> s(
      "spn [l] { places: A = 50; B = 0; C = 0; transitions: ab : [A >= 1] : [A - 1] & [B + 1] : 200 * A; "
      "bc : [B >= 1] : [B - 1] & [C + 1] : 0.000000000001; }");
  deltaOptions(0.25, false);
  std::srand(9);
  const auto& first = s.sim->next(true);
  EXPECT_EQ(first.transition, -1);
  EXPECT_TRUE(first.fired.empty());
  const auto& r = s.sim->next(false);
  ASSERT_EQ(r.fired.size(), 1u);
  EXPECT_EQ(r.fired[0].transition, transIdx(s.kit, "ab"));
  EXPECT_EQ(r.fired[0].times, 50u);
  EXPECT_EQ(r.transition, static_cast<int32_t>(transIdx(s.kit, "ab")));
  for (int i = 0; i < 5; ++i) {
    s.sim->next(false);
    EXPECT_EQ(r.transition, -1);
    EXPECT_TRUE(r.fired.empty());
  }
}

TEST(DeltaLeaping, AResetTakesEffectOnlyWhenTheTransitionFires) {
  // p = 1 - exp(-1e-12): drain all but never fires.
  Stepped<DeltaLeaping> s(
      "spn [r] { places: a = 1; b = 5; transitions: drain : [a >= 1] & [b >= 1] : [b = 0] : 0.000000000001; }");
  deltaOptions(1, false);
  std::srand(9);
  s.sim->next(true);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(s.sim->next(false).marking->get(placeIdx(s.kit, "b")), 5u);
}

}  // namespace
}  // namespace kelvor::test
