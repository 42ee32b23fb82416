// The simulative PLTLc checker on the on/off net (ON -> OFF at rate 1,
// OFF -> ON at rate 3, start ON) against closed forms, with fixed seeds, and
// its output: the printed blocks, the step CSV and the free variables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <list>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/auxi/ConfidenceIntervals.h"
#include "analyser/ctmc/ChainNets.h"
#include "analyser/ltl/LTLParser.h"
#include "analyser/ltl/checker/SimulativeLtlModelChecker.h"
#include "analyser/simulation/SimulatorChoices.h"
#include "common/idd/Idd.h"
#include "support/SimulationOptionSet.h"
#include "support/TempDir.h"

namespace kelvor::test {
namespace {

using vesk::il::ILFormula;
using Checker = kelvor::ltl::SimulativeLtlModelChecker<kelvor::ctmc::MarkovModel, ILFormula>;

const char* const kOnOff =
    "spn [onoff] { places: ON = 1; OFF = 0; transitions:"
    " off : [ON >= 1] : [ON - 1] & [OFF + 1] : 1; on : [OFF >= 1] : [OFF - 1] & [ON + 1] : 3; }";

const vesk::idd::IDDInit kPreset{20000, 10, 9, 7, 7, 6, 6, 1024, 64};

// One call of the checker on the net; the seed is drawn into the engine
// when the simulation is made.
struct CheckerRun {
  ChainKit kit;
  std::unique_ptr<kelvor::ctmc::MarkovModel> model;
  SimOptionSet options;
  std::ostringstream out;

  explicit CheckerRun(const std::string& andl) : kit(andl), model(kit.model()) {}

  std::string check(const std::vector<std::string>& texts, unsigned seed = 1) {
    std::list<Checker::Formula> formulas;
    for (const std::string& t : texts) formulas.push_back(kelvor::ltl_il::LTLParser(kit.parser).parseLTLStr(t));
    std::srand(seed);
    Checker checker(*model, options.record, std::make_shared<kelvor::options::GillespieSimulation>("1"), out,
                    kPreset);
    checker.check(formulas);
    return out.str();
  }
};

// The blocks of the results, one per formula.
struct Block {
  double lo, hi, mean, finishingBound;
  std::string text;
};
std::vector<Block> blocks(const std::string& out) {
  std::vector<Block> result;
  const std::regex block(
      "result: [^\n]*\n\nExpected probability\\(m0\\) = \\[([^,]*), ([^\\]]*)\\][^\n]*\nMean = ([^\n]*)\n"
      "Variance = [^\n]*\n\nFinishing time\\(m0\\) (?:<=|=) (\\S*)");
  for (std::sregex_iterator it(out.begin(), out.end(), block), end; it != end; ++it)
    result.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]),
                      (*it)[0]});
  return result;
}

// Times are the only thing that differs between two equal runs.
std::string withoutTimes(const std::string& out) {
  return std::regex_replace(out, std::regex("(elapsed time|MC time): [^\n\\x00]*"), "$1");
}

// P(T1 + T2 <= t) for T1 ~ Exp(1), T2 ~ Exp(3).
double twoPhases(double t) { return 1 - (3 * std::exp(-t) - std::exp(-3 * t)) / 2; }
// P(ON at t).
double onAt(double t) { return 0.75 + std::exp(-4 * t) / 4; }

TEST(SimulativeLtlModelChecker, ProbabilitiesMatchTheClosedFormsOfTheOnOffNet) {
  struct Case {
    const char* formula;
    double p;
  };
  const double e = std::exp(1.0);
  const std::vector<Case> cases = {
      {"P=? [ F [0,1] OFF > 0 ]", 1 - 1 / e},
      {"P=? [ G [0,2] ON > 0 ]", std::exp(-2.0)},
      // OFF somewhere in [1, 2] unless ON at 1 and for a whole time unit.
      {"P=? [ F [1,2] OFF > 0 ]", 1 - onAt(1) / e},
      {"P=? [ ON > 0 U [0,1] OFF > 0 ]", 1 - 1 / e},
      // ON must last until 0.5, OFF come by 1.
      {"P=? [ ON > 0 U [0.5,1] OFF > 0 ]", std::exp(-0.5) - 1 / e},
      // X [a, b] asks when the first element is left.
      {"P=? [ X [0,0.5] OFF > 0 ]", 1 - std::exp(-0.5)},
      // The inner bound is absolute: the second element is left by 2.
      {"P=? [ X X [0,2] ON > 0 ]", twoPhases(2)},
      {"P=? [ [G [0,1] ON > 0] | [F [0,0.5] OFF > 0] ]", 1 / e + 1 - std::exp(-0.5)},
      {"P=? [ [F [0,2] OFF > 0] & [G [0,0.5] ON > 0] ]", std::exp(-0.5) - std::exp(-2.0)},
      {"P=? [ ! F [0,1] OFF > 0 ]", 1 / e},
      // Interval atoms read their place on the trace.
      {"P=? [ F [0,1] 1 <= OFF <= 1 ]", 1 - 1 / e},
  };
  std::vector<std::string> texts;
  for (const Case& c : cases) texts.push_back(c.formula);
  CheckerRun run(kOnOff);
  const int R = 20000;
  run.options.simRuns.setValue(R);
  const std::vector<Block> found = blocks(run.check(texts));
  ASSERT_EQ(found.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const double p = cases[i].p;
    EXPECT_NEAR(found[i].mean, p, 4 * std::sqrt(p * (1 - p) / R)) << cases[i].formula;
    const auto [lo, hi] = kelvor::stat::wilsonInterval(found[i].mean, R, 0.99);
    EXPECT_NEAR(found[i].lo, lo, 1e-10 * std::fabs(lo)) << cases[i].formula;
    EXPECT_NEAR(found[i].hi, hi, 1e-10 * std::fabs(hi)) << cases[i].formula;
  }
}

// A formula that reads no place: the trace keeps one element whose time
// moves on, and the dead marking after the one firing decides it.
TEST(SimulativeLtlModelChecker, DeadlockWithoutConsideredPlaces) {
  CheckerRun run("spn [once] { places: P1 = 1; P2 = 0; transitions: T : [P1 >= 1] : [P1 - 1] & [P2 + 1] : 1; }");
  const int R = 20000;
  run.options.simRuns.setValue(R);
  const std::vector<Block> found = blocks(run.check({"P=? [ F [0,1] DEADLOCK ]"}));
  ASSERT_EQ(found.size(), 1u);
  const double p = 1 - std::exp(-1.0);
  EXPECT_NEAR(found[0].mean, p, 4 * std::sqrt(p * (1 - p) / R));
}

TEST(SimulativeLtlModelChecker, CertainFormulasGetTheNormalIntervalOfWidthZero) {
  CheckerRun run(kOnOff);
  run.options.simRuns.setValue(200);
  // The first step always turns ON off, the second on again.
  const std::vector<Block> found = blocks(run.check({"P=? [ F OFF > 0 ]", "P=? [ X X OFF > 0 ]"}));
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].mean, 1);
  EXPECT_EQ(found[0].lo, 1);
  EXPECT_EQ(found[0].hi, 1);
  EXPECT_EQ(found[1].mean, 0);
  EXPECT_EQ(found[1].lo, 0);
  EXPECT_EQ(found[1].hi, 0);
}

TEST(SimulativeLtlModelChecker, TheSteadyStateShareComesFromOneDetectedRunEach) {
  CheckerRun run(kOnOff);
  run.options.simRuns.setValue(20);
  const std::string out = run.check({"S=? [ ON > 0 ]"});
  EXPECT_NE(out.find("end: 4.29497e+09\n"), std::string::npos) << out;
  const std::vector<Block> found = blocks(out);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NEAR(found[0].mean, 0.75, 0.02);
}

TEST(SimulativeLtlModelChecker, VerdictsOfProbabilityBounds) {
  struct Case {
    const char* formula;
    int runs;
    const char* verdict;
  };
  const std::vector<Case> cases = {
      {"P>=0.5 [ F [0,1] OFF > 0 ]", 2000, "formula is TRUE"},
      {"P<0.5 [ F [0,1] OFF > 0 ]", 2000, "formula is FALSE"},
      // The interval around 1 - 1/e = 0.632 holds 0.63 with a few runs.
      {"P>=0.63 [ F [0,1] OFF > 0 ]", 50, "formula is UNKNOWN"},
      // The share of ON is 3/4; the Wilson interval of 20 runs stays below 0.99.
      {"S<0.99 [ ON > 0 ]", 20, "formula is TRUE"},
      {"S>0.99 [ ON > 0 ]", 20, "formula is FALSE"},
      // Without runs there is nothing to decide on.
      {"P<0.5 [ F [0,1] OFF > 0 ]", 0, "formula is UNKNOWN"},
      {"P>=0.5 [ F [0,1] OFF > 0 ]", -3, "formula is UNKNOWN"},
  };
  for (const Case& c : cases) {
    CheckerRun run(kOnOff);
    run.options.simRuns.setValue(c.runs);
    const std::string out = run.check({c.formula});
    EXPECT_NE(out.find("Mean = "), std::string::npos) << c.formula;
    EXPECT_NE(out.find(std::string("\n") + c.verdict + "\n"), std::string::npos) << c.formula << "\n" << out;
  }
}

TEST(SimulativeLtlModelChecker, NoRunWhenTheAccuracyLeavesNone) {
  CheckerRun run(kOnOff);
  run.options.simAccuracy.setValue(1);
  const std::string out = run.check({"P<0.5 [ F [0,1] OFF > 0 ]"});
  EXPECT_NE(out.find("runs: 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Expected probability(m0) = [0.0000000000e+00, 0.0000000000e+00]"), std::string::npos) << out;
  EXPECT_NE(out.find("formula is UNKNOWN\n"), std::string::npos) << out;
}

TEST(SimulativeLtlModelChecker, OutputIsByteExactApartFromNumbers) {
  CheckerRun run(kOnOff);
  run.options.simRuns.setValue(1);
  const std::string out = withoutTimes(run.check({"P=? [ F [0,1] OFF > 0 ]"}));
  const std::regex expected(
      "simulative pltlc model checking\nOptions\nruns: 1\nend: 1\n\n"
      "checking: (P =\\? \\[ F \\[0,1\\] \\[OFF > 0\\]\\])\nnormalized: \\1\n\n"
      "[^]*"
      "\nruns: 1\nresult: \\1\n\n"
      "Expected probability\\(m0\\) = \\[(\\S+), \\2\\] with 99\\.000% confidence level\n"
      "Mean = \\2\nVariance = 0\\.0000000000e\\+00\n\n"
      "Finishing time\\(m0\\) = (\\S+) in 100% of runs\nMean = \\3\nVariance = 0\\.0000000000e\\+00\n\n\n"
      " MC time\n\n");
  EXPECT_TRUE(std::regex_match(out, expected)) << out;
}

TEST(SimulativeLtlModelChecker, EqualDecisionTimesAreCertain) {
  CheckerRun run(kOnOff);
  run.options.simRuns.setValue(50);
  // G over [0, 1] is decided by the element that begins after 1, capped at
  // the end time.
  const std::string out = run.check({"P=? [ G [0,1] ON >= 0 ]"});
  EXPECT_NE(out.find("Finishing time(m0) = 1.0000000000e+00 in 100% of runs\nMean = 1.0000000000e+00\n"
                     "Variance = 0.0000000000e+00\n"),
            std::string::npos)
      << out;
}

TEST(SimulativeLtlModelChecker, AtomsAloneAreDecidedOnTheFirstElement) {
  CheckerRun run(kOnOff);
  run.options.simRuns.setValue(10);
  const std::string out = run.check({"P=? [ ON > 0 ]"});
  EXPECT_NE(out.find("end: -1\n"), std::string::npos) << out;
  const std::vector<Block> found = blocks(out);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].mean, 1);
  EXPECT_NE(out.find("Finishing time(m0) = 0.0000000000e+00 in 100% of runs\n"), std::string::npos) << out;
}

TEST(SimulativeLtlModelChecker, TheSameSeedGivesTheSameOutputWithAnyThreadCount) {
  const std::vector<std::string> formulas = {"P=? [ F [0,2] OFF > 0 ]", "S=? [ ON > 0 ]"};
  std::string first;
  for (int threads : {1, 4, 1}) {
    CheckerRun run(kOnOff);
    run.options.simRuns.setValue(30);
    run.options.threads.setValue(threads);
    const std::string out = withoutTimes(run.check(formulas, 77));
    if (first.empty())
      first = out;
    else
      EXPECT_EQ(out, first) << "threads " << threads;
  }
  CheckerRun other(kOnOff);
  other.options.simRuns.setValue(30);
  EXPECT_NE(withoutTimes(other.check(formulas, 78)), first);
}

// The kits set the diagram package up for their nets; only a checker with
// free variables sets it up again, over its own dictionary.
TEST(SimulativeLtlModelChecker, FreeVariablesCountTheValuesThatSatisfy) {
  {
    CheckerRun run("spn [grow] { places: A = 2; transitions: t : [A >= 1] & [A < 3] : [A + 1] : 1; }");
    run.options.simRuns.setValue(40);
    const auto* before = vesk::idd::Idd::getDDDicitonary();
    const std::string out = run.check({"P=? [ $x = A ]"});
    EXPECT_NE(vesk::idd::Idd::getDDDicitonary(), before);
    EXPECT_NE(out.find("\nx: [2, 3){1.0000000000e+00} \n"), std::string::npos) << out;
  }
  CheckerRun plain(kOnOff);
  plain.options.simRuns.setValue(3);
  const auto* before = vesk::idd::Idd::getDDDicitonary();
  plain.check({"P=? [ F [0,1] OFF > 0 ]"});
  EXPECT_EQ(vesk::idd::Idd::getDDDicitonary(), before);
}

// One row per step, an empty line before each later run; a step that
// changes only a place no formula reads still gives a row.
TEST(SimulativeLtlModelChecker, TheStepCsvHasOneRowPerStep) {
  TempDir dir;
  const std::string file = (dir.path() / "steps.csv").string();
  CheckerRun run(
      "spn [onoffc] { places: ON = 1; OFF = 0; C = 0; transitions:"
      " off : [ON >= 1] : [ON - 1] & [OFF + 1] : 1; on : [OFF >= 1] : [OFF - 1] & [ON + 1] : 3;"
      " tick : [C < 1000] : [C + 1] : 5; }");
  run.options.simRuns.setValue(3);
  run.options.exportResults.setValue(file);
  run.options.separator.setValue(";x");
  // Always true: the runs are followed up to 2.
  run.check({"P=? [ G [0,2] ON + OFF = 1 ]", "P=? [ F [0,2] OFF > 0 ]"});
  std::ifstream in(file);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "Time;ON;OFF");
  std::vector<std::vector<std::string>> runs(1);
  while (std::getline(in, line)) {
    if (line.empty()) {
      runs.emplace_back();
      continue;
    }
    runs.back().push_back(line);
  }
  ASSERT_EQ(runs.size(), 3u);
  for (const auto& rows : runs) {
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], "0;1;0");
    double previous = 0;
    bool repeated = false;
    for (size_t r = 1; r < rows.size(); ++r) {
      const double t = std::stod(rows[r]);
      EXPECT_GE(t, previous) << rows[r];
      previous = t;
      // Steps of tick leave ON and OFF as they were.
      repeated = repeated || rows[r].substr(rows[r].find(';')) == rows[r - 1].substr(rows[r - 1].find(';'));
      const std::string counts = rows[r].substr(rows[r].find(';'));
      EXPECT_TRUE(counts == ";1;0" || counts == ";0;1") << rows[r];
    }
    EXPECT_TRUE(repeated);
  }
}

TEST(SimulativeLtlModelChecker, AnUnknownPlaceEndsTheRunNamingTheFormula) {
  EXPECT_EXIT(
      {
        CheckerRun run(kOnOff);
        run.options.simRuns.setValue(3);
        run.check({"P=? [ F [0,1] OFF > 0 ]", "P=? [ F [0,1] NOPE > 0 ]"});
      },
      testing::ExitedWithCode(1), "NOPE");
}

}  // namespace
}  // namespace kelvor::test
