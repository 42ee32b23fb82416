// Tau leaping: closed forms within the confidence band plus the method's
// own bias, the critical rule, leaps cut at output times, the rejection
// streak and the refused stepping interface.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analyser/simulation/LeapForms.h"
#include "analyser/simulation/SimKit.h"
#include "analyser/simulation/TauLeaping.h"

namespace kelvor::test {
namespace {

using kelvor::simulation::TauLeaping;

// Other tests pick rows by index, row 0 for the end of a leap and row 1 for reproducibility, so
// these two must keep their places. The closed forms follow from the rates: immigration settles at
// 20 / 0.5 = 40 from a start of 100, and ON at 3 / (1 + 3) = 0.75 from a start of 1.
const LeapForm kTauForms[] = {
    {"decay of 1000 at 0.1 A", "spn [decay] { places: A = 1000; transitions: d : [A >= 1] : [A - 1] : 0.1 * A; }", "A",
     400, 10, "5", 0, [](double t) { return 1000 * std::exp(-0.1 * t); }, 0.01},
    // Here nearly every iteration is a leap of about a thousand firings.
    {"decay of 100000 at 0.1 A", "spn [decay] { places: A = 100000; transitions: d : [A >= 1] : [A - 1] : 0.1 * A; }",
     "A", 200, 10, "5", 0, [](double t) { return 100000 * std::exp(-0.1 * t); }, 0.01},
    {"immigration at 20, death at 0.5 X",
     "spn [immdeath] { places: X = 100; transitions: in : : [X + 1] : 20; out : [X >= 1] : [X - 1] : 0.5 * X; }", "X",
     1000, 6, "6", 0, [](double t) { return 40 + (100 - 40) * std::exp(-0.5 * t); }, 0.01},
    {"on/off, ON -> OFF at 1, OFF -> ON at 3", nullptr, "ON", 4000, 3, "12", 0,
     [](double t) { return 0.75 + std::exp(-4 * t) / 4; }, 0.0},
};

TEST(TauLeaping, EveryRowOfTheMeanMeetsTheClosedForm) {
  for (const LeapForm& f : kTauForms) expectLeapForm<TauLeaping>(f, 4321);
}

TEST(TauLeaping, TheSameSeedAndThreadsReproduceTheResult) {
  // The last row of the table has no net text and could not be used here, since a std::string must
  // not be built from a null pointer.
  ChainKit kit(std::string(kTauForms[1].andl));
  auto model = kit.model();
  const SimulatedWith<TauLeaping> a(*model, 50, 4, "4", 3, 77);
  const SimulatedWith<TauLeaping> b(*model, 50, 4, "4", 3, 77);
  // The sums are compared without a tolerance, so a draw that depended on how the three threads
  // happen to be scheduled would show.
  EXPECT_EQ(a.sim->getMarkingSums(), b.sim->getMarkingSums());
  EXPECT_EQ(a.sim->getFiringSums(), b.sim->getFiringSums());
}

TEST(TauLeaping, ATransitionIsCriticalBelowSixTimesItsDecrease) {
  struct Case {
    int tokens;
    bool critical;
  };
  // t takes 2 tokens, so the limit is 6 * 2 = 12: with 11 tokens it is critical, with 12 it is
  // not. With 0 tokens t is not even enabled and still counts as critical.
  for (const Case c : {Case{11, true}, Case{12, false}, Case{0, true}}) {
    SCOPED_TRACE(c.tokens);
    Stepped<TauLeaping> s("spn [two] { places: A = " + std::to_string(c.tokens) +
                          "; B = 0; transitions: t : [A >= 2] : [A - 2] & [B + 1] : A; u : : [B = 0] : 1; }");
    TauLeaping& w = s.probe();
    w.markCritical();
    EXPECT_EQ(w.isCritical(transIdx(s.kit, "t")), c.critical);
    // A reset never makes its transition critical.
    EXPECT_FALSE(w.isCritical(transIdx(s.kit, "u")));
  }
}

TEST(TauLeaping, OnlyDecreasedPlacesBoundTheLeap) {
  // t lowers A, raises B and merely tests C, whose count stays at 3, so a precondition alone does
  // not put a place on the list.
  Stepped<TauLeaping> s("spn [r] { places: A = 10; B = 0; C = 3; transitions: t : [A >= 1] & [C >= 1] : [A - 1] & [B + 1] : 1; }");
  TauLeaping& w = s.probe();
  EXPECT_EQ(w.getReactantPlaces(), std::vector<uint32_t>{placeIdx(s.kit, "A")});
}

TEST(TauLeaping, ALeapEndsAtTheNextOutputTimeWhenItWouldPassIt) {
  // 1000 tokens at rate 100: tau1 = max(1, 0.03 * 1000 / 3) / 100 = 0.1.
  struct Case {
    double nextOutput;
    double endsAt;
  };
  // The output at 0.05 comes before tau1 and cuts the leap there; the one at 10 lies far beyond
  // it, so the leap keeps its full 0.1.
  for (const Case c : {Case{0.05, 0.05}, Case{10, 0.1}}) {
    SCOPED_TRACE(c.nextOutput);
    Stepped<TauLeaping> s(kTauForms[0].andl, 20);
    // At rate 100 a leap of 0.05 expects about 5 firings. A draw of none is unlikely but possible,
    // and the fixed seed keeps the check for at least one firing repeatable.
    std::srand(3);
    TauLeaping& w = s.probe();
    w.initialiseRun();
    w.checkAllTransitions();
    w.setNextOutputTime(c.nextOutput);
    w.iterate();
    EXPECT_DOUBLE_EQ(w.getStep().time, c.endsAt);
    EXPECT_GE(w.getLastLeapFirings(), 1u);
  }
}

// A production of 1e12 per time unit overflows every leap's count.
const char* const kOverflow = "spn [flood] { places: X = 0; transitions: in : : [X + 1] : 1000000000000.0; }";

TEST(TauLeaping, RejectedLeapsWarnOnceAtThreeAndEndTheProgramAtTen) {
  Stepped<TauLeaping> s(kOverflow, 1);
  TauLeaping& w = s.probe();
  w.initialiseRun();
  w.checkAllTransitions();
  w.setNextOutputTime(1);
  testing::internal::CaptureStderr();
  // Nine iterations stop one short of the limit and take the streak well past three, so a warning
  // given on each later rejection would appear several times.
  for (int i = 0; i < 9; ++i) w.iterate();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(w.getRejections(), 9u);
  // A rejected leap must leave the clock where it was.
  EXPECT_DOUBLE_EQ(w.getStep().time, 0.0);
  const std::string warning = "Tau Leaping: rejected three or more consecutive leaps, consider reducing epsilon.\n";
  ASSERT_NE(err.find(warning), std::string::npos) << err;
  EXPECT_EQ(err.find(warning, err.find(warning) + 1), std::string::npos) << err;
  // The tenth iteration runs in a child process, so its exit does not end the test program.
  EXPECT_EXIT(w.iterate(), testing::ExitedWithCode(1),
              "Tau Leaping: rejected ten consecutive leaps, terminating simulation.");
}

TEST(TauLeaping, SteppingEndsTheProgram) {
  Stepped<TauLeaping> s(sourceFile("tests/e2e/fixtures/onoff.andl"));
  // The expected text is a regular expression, so the brackets around MT are escaped to match as
  // plain characters.
  EXPECT_EXIT(s.sim->next(true), testing::ExitedWithCode(1), "simulative tau-leaping \\(MT\\) engine doesn't support this!!!");
}

TEST(TauLeaping, TimedTransitionsAreRefusedByName) {
  // Construction and probe() both stand inside the try, so the refusal may come from either; FAIL
  // is reached when neither throws.
  try {
    Stepped<TauLeaping> s(
        "spn [det] { places: a = 1; b = 0; transitions: dly : [a >= 1] : [a - 1] & [b + 1] : DeterministicFiring(1); }");
    s.probe();
    FAIL() << "no exception";
  } catch (const vesk::exc::Exc& e) {
    EXPECT_NE(std::string(e.what()).find("dly"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace kelvor::test
