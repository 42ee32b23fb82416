// The approximative CSL checker against probabilities known in closed form,
// each within the lost probability the uniformization reports; the exact
// verdicts; and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <string>

#include "analyser/csl/sim/ApproximativeCslModelChecker.h"
#include "analyser/csl/sim/CslSimKit.h"
#include "analyser/options/BasicOption.h"
#include "analyser/simulation/SimKit.h"

namespace kelvor::test {
namespace {

using ApprChecker = kelvor::csl::ApproximativeCslModelChecker<kelvor::ctmc::MarkovModel, vesk::il::ILFormula>;

// A -1-> B -1-> C -1-> D: D is Erlang-3.
const char* const kErlang3 =
    "spn [erl] { places: A = 1; B = 0; C = 0; D = 0; transitions: a : [A >= 1] : [A - 1] & [B + 1] : 1; "
    "b : [B >= 1] : [B - 1] & [C + 1] : 1; c : [C >= 1] : [C - 1] & [D + 1] : 1; }";
// A -1-> V, then at once to B or E by weights 1 : 3.
const char* const kVanishing =
    "gspn [v] { places: A = 1; V = 0; B = 0; E = 0; transitions: a : [A >= 1] : [A - 1] & [V + 1] : 1; "
    "b : [V >= 1] : [V - 1] & [B + 1] : ImmediateFiring(1); e : [V >= 1] : [V - 1] & [E + 1] : ImmediateFiring(3); }";
// A -1-> B, A -1-> D, D -1-> B.
const char* const kDetour =
    "spn [det] { places: A = 1; B = 0; D = 0; transitions: ab : [A >= 1] : [A - 1] & [B + 1] : 1; "
    "ad : [A >= 1] : [A - 1] & [D + 1] : 1; db : [D >= 1] : [D - 1] & [B + 1] : 1; }";

struct Checked {
  std::string stdOut;
  std::string out;
};

// The switch the birth process reads.
void joinPoissonNaive() {
  static auto* naive = new kelvor::options::BasicOption<bool>("poisson-naive", "", true, "");
  joinRegistry(*naive);
}

// The options stay in sim for a look afterwards.
Checked runChecker(CslSim& sim, const std::string& text) {
  joinPoissonNaive();
  const auto fs = sim.formulas(text);
  sim.o.simRuns.setValue(1);
  std::ostringstream out;
  ApprChecker checker(*sim.model, sim.o.record, out);
  testing::internal::CaptureStdout();
  try {
    checker.check(fs);
  } catch (...) {
    testing::internal::GetCapturedStdout();
    throw;
  }
  return {testing::internal::GetCapturedStdout(), masked(out.str())};
}

Checked runChecker(const char* andl, const std::string& text) {
  CslSim sim(andl, "");
  return runChecker(sim, text);
}

double printed(const std::string& out, const char* what) {
  const std::regex line(std::string(what) + "([-+0-9.eE]+)");
  std::smatch m;
  EXPECT_TRUE(std::regex_search(out, m, line)) << what << " missing in\n" << out;
  return m.empty() ? NAN : std::stod(m[1]);
}

struct Closed {
  const char* name;
  const char* andl;
  const char* formula;
  double p;
};

TEST(ApproximativeCslChecker, ProbabilitiesMatchClosedFormsWithinTheLostProbability) {
  const double e1 = std::exp(-1.0), e2 = std::exp(-2.0), e4 = std::exp(-4.0);
  const Closed cases[] = {
      {"finally", kAtoB2, "P=? [ F [0,1] B>0 ];", 1 - e2},
      {"globally", kAtoB2, "P=? [ G [0,1] A>0 ];", e2},
      {"finally from a lower bound", kAtoB2, "P=? [ F [1,2] B>0 ];", 1 - e4},
      {"globally from a lower bound", kAtoB2, "P=? [ G [1,2] A>0 ];", e4},
      {"on/off leaves ON", kOnOff, "P=? [ F [0,1] OFF>0 ];", 1 - e1},
      {"Erlang-3", kErlang3, "P=? [ F [0,2] D>0 ];", 1 - 5 * e2},
      {"through a vanishing state", kVanishing, "P=? [ F [0,10] E>0 ];", 0.75 * (1 - std::exp(-10.0))},
      // Half of the mass leaves through D and must not reach B: until is not finally.
      {"until consults its left side", kDetour, "P=? [ D=0 U [0,1] B>0 ];", (1 - e2) / 2},
      {"until whose right side holds at once", kDetour, "P=? [ B>0 U [0,1] A>0 ];", 1},
      // From a lower bound: B must be entered inside [1, 2], since A>0 fails
      // in B before 1.
      {"until from a lower bound", kAtoB2, "P=? [ A>0 U [1,2] B>0 ];", e2 - e4},
      // B entered before 1 with the left side held all along still counts.
      {"until from a lower bound whose left side always holds", kAtoB2, "P=? [ A+B>0 U [1,2] B>0 ];", 1 - e4},
      // D entered before 0.5 counts while the run is still in D at 0.5; a
      // run gone on to B (B=0 fails) before 0.5 is lost.
      {"until from a lower bound through a detour", kDetour, "P=? [ B=0 U [0.5,1] D>0 ];",
       std::exp(-0.5) * (1 - std::exp(-0.5)) + (e1 - e2) / 2},
  };
  for (const Closed& c : cases) {
    SCOPED_TRACE(c.name);
    const Checked r = runChecker(c.andl, c.formula);
    const double lost = printed(r.stdOut, "lost probability: ");
    EXPECT_LT(lost, 1e-6);
    EXPECT_NEAR(printed(r.stdOut, "\nProb\\(m0\\) = "), c.p, lost + 1e-9);
    EXPECT_EQ(r.stdOut.find("-> the formula"), std::string::npos);
  }
}

TEST(ApproximativeCslChecker, PrintsFormulaLinesPerFormulaAndLeavesTheLastBoundsInTheOptions) {
  CslSim sim(kAtoB2, "");
  const Checked r = runChecker(sim, "P>=0.8 [ F [0,1] B>0 ];\nP<0.5 [ G [0.5,3] A>0 ];");
  const std::string& stdOut = r.stdOut;
  EXPECT_EQ(r.out,
            "checking: P >=0.8[ F [0,1] [B>0]]\nnormalized: P >=0.8[ F [0,1] [B>0]]\n\nmc time: T\n\n"
            "checking: P <0.5[ G [0.5,3] [A>0]]\nnormalized: P <0.5[ G [0.5,3] [A>0]]\n\nmc time: T\n\n");
  // 1 - e^-2 = 0.86 >= 0.8; e^-6 < 0.5.
  const size_t first = stdOut.find("-> the formula is TRUE\n");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(stdOut.find("-> the formula is TRUE\n", first + 1), std::string::npos);
  EXPECT_EQ(stdOut.find("FALSE"), std::string::npos);
  EXPECT_DOUBLE_EQ(sim.o.simStart.getValue(), 0.5);
  EXPECT_DOUBLE_EQ(sim.o.simStop.getValue(), 3);
}

TEST(ApproximativeCslChecker, SkipsAFormulaOfAnotherKindAfterItsLines) {
  CslSim sim(kAtoB2, kTime);
  const Checked r = runChecker(sim, "R{\"time\"}=? [ C<=5 ];");
  EXPECT_NE(r.stdOut.find("token = 30\n"), std::string::npos) << r.stdOut;
  EXPECT_EQ(r.stdOut.find("using explicit fast adaptive uniformization engine"), std::string::npos);
  EXPECT_NE(r.out.find("normalized: "), std::string::npos);
  EXPECT_NE(r.out.find("mc time: T"), std::string::npos);
}

TEST(ApproximativeCslChecker, VerdictsCompareExactlyAtTheBound) {
  using F = CslF;
  const struct {
    F::TType kind;
    bool atBound;
  } cases[] = {{F::LT, false}, {F::LE, true}, {F::GT, false}, {F::GE, true}, {F::EQ, true}, {F::NEQ, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(ApprChecker::holds(c.kind, 0.5, 0.5), c.atBound);
    // Just below the bound every answer turns except = / != and the two strict-or-equal pairs.
    const double below = std::nextafter(0.5, 0.0);
    const bool expected = c.kind == F::LT || c.kind == F::LE || c.kind == F::NEQ;
    EXPECT_EQ(ApprChecker::holds(c.kind, below, 0.5), expected);
  }
  EXPECT_FALSE(ApprChecker::holds(F::INTERVAL, 0.5, 0.5));
}

TEST(ApproximativeCslChecker, RefusesWhatItCannotCompute) {
  const struct {
    const char* formula;
    const char* message;
  } cases[] = {
      {"P=? [ F B>0 ];", "approximate CSL model checking requires time bounded operators!"},
      {"P=? [ F [3,2] B>0 ];", "incorrect time bound: 3.000000 > 2.000000"},
      {"S=? [ B>0 ];", "Approximative CSL model checking forbids the steady state operator"},
      {"P=? [ X [0,1] B>0 ];", "Approximative CSL model checker: invalid operator!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    EXPECT_EXIT(runChecker(kAtoB2, c.formula), testing::ExitedWithCode(1), c.message);
  }
}

}  // namespace
}  // namespace kelvor::test
