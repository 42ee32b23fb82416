// The simulative CSL checker against closed forms, with the interval it
// prints recomputed here, and its frame: run counts, horizons, verdicts,
// filters and the trace of the runs.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "CslSimKit.h"
#include "analyser/auxi/ConfidenceIntervals.h"

namespace kelvor::test {
namespace {

struct ClosedForm {
  const char* name;
  const char* net;
  const char* formula;
  double p;
};

// Every mean within 4 sigma of its closed form, on one and on four threads,
// and the printed interval the Wilson interval of the mean for a
// probability, the normal one of the samples for a reward.
TEST(SimulativeCsl, MeansMeetTheirClosedForms) {
  const double e1 = std::exp(-1.0);
  const double e2 = std::exp(-2.0);
  const ClosedForm cases[] = {
      {"timed finally", kAtoB2, "P=? [ F [0,1] B>0 ];", 1 - e2},
      {"timed next", kAtoB2, "P=? [ X [0,1] B>0 ];", 1 - e2},
      {"timed globally", kAtoB2, "P=? [ G [0,1] A>0 ];", e2},
      {"timed until", kChain3, "P=? [ A+B>0 U [1,2] B>0 ];", 2 * e1 - e2},
      {"reward-bounded finally", kAtoB1, "P{\"time\"}=? [ F [0,2][0,1] B>0 ];", 1 - e1},
      {"instantaneous reward", kOnOff, "R{\"ON\"}=? [ I=1 ];", 0.75 + std::exp(-4.0) / 4},
  };
  const int R = 20000;
  for (const ClosedForm& c : cases)
    for (const int threads : {1, 4}) {
      CslSim sim(c.net);
      const CheckRun run = sim.check(c.formula, R, threads, 11);
      SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(threads) + " threads");
      ASSERT_EQ(run.samples.size(), 1u);
      EXPECT_EQ(run.runs[0], static_cast<uint32_t>(R));
      EXPECT_EQ(run.samples[0].size(), static_cast<uint64_t>(R));
      const double m = run.samples[0].mean();
      EXPECT_NEAR(m, c.p, 4 * std::sqrt(c.p * (1 - c.p) / R));
      const auto printed = intervals(run.out);
      ASSERT_EQ(printed.size(), 1u);
      const auto [lo, hi] = c.formula[0] == 'R'
                                ? kelvor::stat::confidenceInterval(m, run.samples[0].sampleVariance(), R, 0.99)
                                : kelvor::stat::wilsonInterval(m, R, 0.99);
      EXPECT_NEAR(printed[0].first, lo, 1e-9);
      EXPECT_NEAR(printed[0].second, hi, 1e-9);
    }
}

// A reward of 2 per firing up to 0.1: a mean between 0 and 1 whose samples
// spread more than yes/no samples of that mean would. The Wilson interval
// of the mean would be too narrow for them.
TEST(SimulativeCsl, RewardBetweenZeroAndOneTakesItsOwnSpread) {
  CslSim sim(kAtoB2, "rewards [two] { [t] true : 2 ; }");
  const int R = 20000;
  const CheckRun run = sim.check("R{\"two\"}=? [ C<=0.1 ];", R, 1, 11);
  const kelvor::stat::Accumulator& a = run.samples[0];
  const double p = 1 - std::exp(-0.2);
  EXPECT_NEAR(a.mean(), 2 * p, 4 * 2 * std::sqrt(p * (1 - p) / R));
  ASSERT_GT(a.sampleVariance(), 2 * a.mean() * (1 - a.mean()));
  const auto printed = intervals(run.out);
  ASSERT_EQ(printed.size(), 1u);
  const auto [lo, hi] = kelvor::stat::confidenceInterval(a.mean(), a.sampleVariance(), R, 0.99);
  EXPECT_NEAR(printed[0].first, lo, 1e-9);
  EXPECT_NEAR(printed[0].second, hi, 1e-9);
}

// The time reward up to 5 is 5 in every run, cut at the horizon.
TEST(SimulativeCsl, CumulativeTimeIsTheHorizon) {
  CslSim sim(kOnOff);
  const CheckRun run = sim.check("R{\"time\"}=? [ C<=5 ];", 500);
  EXPECT_EQ(run.end, 5);
  EXPECT_NEAR(run.samples[0].mean(), 5, 1e-12);
  EXPECT_NEAR(run.samples[0].sampleVariance(), 0, 1e-20);
  EXPECT_NE(run.out.find("Expected reward(m0) = ["), std::string::npos);
  // Beside an unbounded formula the horizon is far away; the reward still
  // ends at 5, and the run there.
  CslSim mixed(kOnOff);
  const CheckRun both = mixed.check("P=? [ F OFF>0 ];\nR{\"time\"}=? [ C<=5 ];", 200);
  EXPECT_EQ(both.end, 4294967295.0);
  EXPECT_NEAR(both.samples[1].mean(), 5, 1e-12);
}

// An impulse of 3 per firing: earned only by the firing, never for the
// initial marking nor at an instant; the time to absorption is a
// reachability reward, and so is the impulse of the firing that absorbs.
TEST(SimulativeCsl, ImpulseAndReachabilityRewards) {
  CslSim sim(kAtoB2, "rewards [time] { true : 1 ; }\nrewards [moves] { [t] true : 3 ; }");
  const int R = 5000;
  const CheckRun run = sim.check(
      "R{\"moves\"}=? [ C<=1 ];\nR{\"moves\"}=? [ I=1 ];\nR{\"time\"}=? [ F B>0 ];\nR{\"moves\"}=? [ F B>0 ];", R);
  const double p = 1 - std::exp(-2.0);
  EXPECT_NEAR(run.samples[0].mean(), 3 * p, 4 * 3 * std::sqrt(p * (1 - p) / R));
  EXPECT_EQ(run.samples[1].mean(), 0);
  EXPECT_EQ(run.samples[1].size(), static_cast<uint64_t>(R));
  // Exponential with rate 2: mean and standard deviation 1/2.
  EXPECT_NEAR(run.samples[2].mean(), 0.5, 4 * 0.5 / std::sqrt(R));
  EXPECT_NEAR(run.samples[2].sampleVariance(), 0.25, 0.04);
  // The firing that enters B earns, though B ends the path.
  EXPECT_EQ(run.samples[3].mean(), 3);
  EXPECT_EQ(run.samples[3].size(), static_cast<uint64_t>(R));
}

// Steady-state mode: each run until its visited markings' time shares
// settle; the share of ON is 3/4.
TEST(SimulativeCsl, SteadyStateShareOfOn) {
  CslSim sim(kOnOff);
  const CheckRun run = sim.check("S=? [ ON>0 ];", 400);
  EXPECT_EQ(run.end, 4294967295.0);
  EXPECT_NE(run.out.find("end: 4.29497e+09\n"), std::string::npos);
  EXPECT_NEAR(run.samples[0].mean(), 0.75, 0.02);
  // One sample per run, its long-run share: the two markings of a run are
  // no samples of their own.
  EXPECT_EQ(run.samples[0].size(), 400u);
}

// Two tokens, each moving A -> B at rate 1 and back at rate 3: each is in A
// with probability 3/4, both with 9/16.
const char* const kTwoTokens =
    "spn [two] { places: A = 2; B = 0; transitions: t : [A >= 1] : [A - 1] & [B + 1] : MassAction(1); "
    "u : [B >= 1] : [B - 1] & [A + 1] : MassAction(3); }";

// a -2-> b, then immediately c (weight 1) or d (weight 3) and on to e;
// c -1-> a, e -4-> a. A cycle lasts 1/2 + 1/4 + 3/4 * 1/4 = 15/16 on
// average: t0 fires 16/15 times per time unit, i2 3/4 of that.
const char* const kImmediateThroughput =
    "gspn [thr] { places: a = 1; b = 0; c = 0; d = 0; e = 0; transitions: "
    "t0 : [a >= 1] : [a - 1] & [b + 1] : 2; i1 : [b >= 1] : [b - 1] & [c + 1] : ImmediateFiring(1); "
    "i2 : [b >= 1] : [b - 1] & [d + 1] : ImmediateFiring(3); i3 : [d >= 1] : [d - 1] & [e + 1] : ImmediateFiring(1); "
    "s1 : [b >= 1] : [b - 1] & [a + 1] : 5; t1 : [c >= 1] : [c - 1] & [a + 1] : 1; "
    "t2 : [e >= 1] : [e - 1] & [a + 1] : 4; }";

struct LongRun {
  const char* net;
  const char* rewards;
  const char* formula;
  double value;
};

// The long-run reward: state rewards, and transition rewards at the rate
// their transition fires, guard and reward read in the marking that
// enables it (as the numerical checker reads them). Each run gives one
// sample, and the printed interval is the normal one of those samples, also
// for a mean between 0 and 1; the value lies within 4 of its standard
// errors.
TEST(SimulativeCsl, SteadyStateRewardsMeetTheirClosedForms) {
  const char* const onOff =
      "rewards [ON] { true : ON ; }\n"
      "rewards [firedOff] { [off] true : 1 ; }\n"
      "rewards [offWhileOn] { [off] ON > 0 : 2 ; }\n"
      "rewards [both] { ON > 0 : 1 ; [off] true : 2 ; }\n";
  const char* const twoTokens =
      "rewards [firedT] { [t] true : 1 ; }\n"
      "rewards [tFromFull] { [t] A > 1 : 1 ; }\n"
      "rewards [inA] { true : A ; }\n";
  // A rated transition earns at its rate, an immediate one per firing; a
  // structure of both counts each once.
  const char* const immediate = "rewards [both] { [t0] true : 1 ; [i2] true : 1 ; }\n";
  const LongRun cases[] = {
      {kOnOff, onOff, "R{\"ON\"}=? [ S ];", 0.75},
      // off fires at rate 1 while ON holds its token.
      {kOnOff, onOff, "R{\"firedOff\"}=? [ S ];", 0.75},
      // After the firing ON is empty: the guard is read before it.
      {kOnOff, onOff, "R{\"offWhileOn\"}=? [ S ];", 1.5},
      {kOnOff, onOff, "R{\"both\"}=? [ S ];", 2.25},
      // t fires at rate A: 3/2; from A = 2 at rate 2, 2 * 9/16.
      {kTwoTokens, twoTokens, "R{\"firedT\"}=? [ S ];", 1.5},
      {kTwoTokens, twoTokens, "R{\"tFromFull\"}=? [ S ];", 1.125},
      {kTwoTokens, twoTokens, "R{\"inA\"}=? [ S ];", 1.5},
      {kTwoTokens, twoTokens, "S=? [ A>1 ];", 9.0 / 16},
      {kImmediateThroughput, immediate, "R{\"both\"}=? [ S ];", 16.0 / 15 * 7 / 4},
  };
  const int R = 100;
  for (const LongRun& c : cases)
    for (const int threads : {1, 4}) {
      CslSim sim(c.net, c.rewards);
      const CheckRun run = sim.check(c.formula, R, threads, 11);
      SCOPED_TRACE(std::string(c.formula) + " on " + std::to_string(threads) + " threads");
      ASSERT_EQ(run.samples.size(), 1u);
      const kelvor::stat::Accumulator& a = run.samples[0];
      EXPECT_EQ(a.size(), static_cast<uint64_t>(R));
      const double se = std::sqrt(a.sampleVariance() / R);
      EXPECT_GT(se, 0);
      EXPECT_NEAR(a.mean(), c.value, 4 * se);
      const auto printed = intervals(run.out);
      ASSERT_EQ(printed.size(), 1u);
      const auto [lo, hi] = kelvor::stat::confidenceInterval(a.mean(), a.sampleVariance(), R, 0.99);
      EXPECT_NEAR(printed[0].first, lo, 1e-9);
      EXPECT_NEAR(printed[0].second, hi, 1e-9);
    }
}

TEST(SimulativeCsl, FilterStartsFromAStateThatSatisfiesIt) {
  CslSim sim(kOnOff);
  const int R = 10000;
  const CheckRun run = sim.check("P=? [ X [0,1] ON>0 ] {OFF>0};", R);
  const double p = 1 - std::exp(-3.0);
  EXPECT_NEAR(run.samples[0].mean(), p, 4 * std::sqrt(p * (1 - p) / R));
}

// The output apart from numbers and times.
TEST(SimulativeCsl, OutputFrame) {
  CslSim sim(kAtoB2);
  const CheckRun run = sim.check("P>=0.5 [ F [0,1] B>0 ];", 2000);
  static const std::regex number(R"(-?[0-9]\.[0-9]{10}e[-+][0-9]{2})");
  const std::string text = std::regex_replace(run.out, number, "N");
  EXPECT_EQ(text,
            "simulative csl model checking\nOptions\nruns: 2000\nthreads: 1\nend: 1\n\n"
            "checking: P >=0.5[ F [0,1] [B>0]]\nnormalized: P >=0.5[ F [0,1] [B>0]]\n\n\n"
            "\nruns: 2000\nresult: P >=0.5[ F [0,1] [B>0]]\n\n"
            "Expected probability(m0) = [N, N] with 99.000% confidence level\nMean = N\nVariance = N\n"
            "formula is TRUE\n\n\n mc time: T\n\n");
}

struct Verdict {
  const char* bound;
  double lo, hi;
  int expected;
};

TEST(SimulativeCsl, VerdictsOfBoundsAgainstTheInterval) {
  const Verdict cases[] = {
      {">=0.5", 0.49, 0.53, -1}, {">=0.5", 0.51, 0.53, 1},  {">=0.5", 0.40, 0.45, 0},  {">=0.5", 0.5, 0.6, 1},
      {">0.5", 0.5, 0.6, -1},    {">0.5", 0.4, 0.5, 0},     {"<0.5", 0.4, 0.5, -1},   {"<0.5", 0.5, 0.6, 0},
      {"<0.5", 0.3, 0.4, 1},     {"<=0.5", 0.3, 0.5, 1},    {"<=0.5", 0.51, 0.6, 0},  {"=0.5", 0.5, 0.5, -1},
      {"!=0.5", 0.1, 0.2, -1},   {"[0.2,0.6]", 0.3, 0.5, 1}, {"[0.2,0.6]", 0.1, 0.3, -1},
      {"[0.2,0.6]", 0.7, 0.8, 0},
  };
  CslSim sim(kAtoB2);
  kelvor::options::GillespieSimulation gen("1");
  std::ostringstream out;
  SimChecker checker(*sim.model, sim.o.record, gen, out, -1);
  for (const Verdict& v : cases) {
    const auto fs = sim.formulas(std::string("P") + v.bound + " [ F [0,1] B>0 ];");
    EXPECT_EQ(checker.abstract(fs.front().getRep()->getDown(), v.lo, v.hi), v.expected)
        << v.bound << " on [" << v.lo << ", " << v.hi << "]";
  }
}

// Verdicts for bounds far from the value, from a real check.
TEST(SimulativeCsl, BoundsFarFromTheValue) {
  CslSim sim(kAtoB2);
  const CheckRun run = sim.check("P>=0.5 [ F [0,1] B>0 ];\nP<0.5 [ F [0,1] B>0 ];\nP>=0.8 [ G [0,1] A>0 ];", 2000);
  const size_t t = run.out.find("formula is TRUE");
  const size_t f1 = run.out.find("formula is FALSE");
  const size_t f2 = run.out.find("formula is FALSE", f1 + 1);
  ASSERT_NE(t, std::string::npos);
  ASSERT_NE(f2, std::string::npos);
  EXPECT_LT(t, f1);
}

struct Horizon {
  const char* formulas;
  double end;
};

TEST(SimulativeCsl, HorizonOfTheFormulas) {
  const Horizon cases[] = {
      {"P=? [ F [0,3] B>0 ];\nR{\"time\"}=? [ C<=5 ];", 5},
      {"R{\"ON\"}=? [ I=2 ];", 2},
      {"P=? [ A>0 U [1,2] B>0 ];\nP=? [ X [0,0.5] B>0 ];", 2},
      {"P{\"time\"}=? [ F [0,3][0,7] B>0 ];", 3},
      {"A>0;", -1},
      {"P=? [ F [0,3] B>0 ];\nP=? [ F B>0 ];", 4294967295.0},
      {"S=? [ A>0 ];", 4294967295.0},
      {"R{\"time\"}=? [ S ];", 4294967295.0},
  };
  for (const Horizon& h : cases) {
    CslSim sim(kAtoB2);
    const CheckRun run = sim.check(h.formulas, 0);
    EXPECT_EQ(run.end, h.end) << h.formulas;
    EXPECT_EQ(sim.o.simStop.getValue(), h.end) << h.formulas;
  }
}

TEST(SimulativeCsl, RunsAreSharedOutAmongTheWorkers) {
  CslSim sim(kAtoB2);
  const CheckRun run = sim.check("P=? [ F [0,1] B>0 ];\nP=? [ G [0,1] A>0 ];", 10, 4);
  EXPECT_NE(run.out.find("runs: 10\nthreads: 4\n"), std::string::npos);
  EXPECT_EQ(run.runs, (std::vector<uint32_t>{10, 10}));
  EXPECT_EQ(run.samples[0].size(), 10u);
  size_t blocks = 0;
  for (size_t at = run.out.find("\nruns: 10\nresult:"); at != std::string::npos;
       at = run.out.find("\nruns: 10\nresult:", at + 1))
    ++blocks;
  EXPECT_EQ(blocks, 2u);
}

TEST(SimulativeCsl, SameSeedAndThreadsReproduceTheOutput) {
  for (const int threads : {1, 4}) {
    CslSim a(kOnOff);
    CslSim b(kOnOff);
    const std::string f = "P=? [ F [0,1] OFF>0 ];\nR{\"ON\"}=? [ I=1 ];";
    EXPECT_EQ(a.check(f, 1000, threads, 5).out, b.check(f, 1000, threads, 5).out) << threads << " threads";
  }
}

TEST(SimulativeCsl, RunCountsFromTheConfidenceOptions) {
  CslSim sim(kAtoB2);
  // No run at all with sim-accuracy 1; no sample then gives no verdict.
  sim.o.simAccuracy.setValue(1);
  const CheckRun none = sim.check("P>=0.5 [ F [0,1] B>0 ];", -1);
  EXPECT_NE(none.out.find("runs: 0\nthreads: 1\n"), std::string::npos) << none.out;
  EXPECT_EQ(none.runs[0], 0u);
  EXPECT_NE(none.out.find("formula is UNKNOWN"), std::string::npos);
  EXPECT_EQ(none.out.find("formula is TRUE"), std::string::npos);
  // The defaults give 65686 runs; a probability has one sample per run, so
  // the width test never ends its runs early.
  CslSim defaults(kAtoB2);
  const CheckRun all = defaults.check("P=? [ F [0,1] B>0 ];", -1);
  EXPECT_NE(all.out.find("runs: 65686\nthreads: 1\n"), std::string::npos);
  EXPECT_EQ(all.runs[0], 65686u);
  // A steady-state run gives one sample: the width of the interval is
  // judged every ten runs, which end once it is within sim-accuracy.
  CslSim steady(kOnOff);
  const CheckRun share = steady.check("S=? [ ON>0 ];", -1);
  EXPECT_GE(share.runs[0], 10u);
  EXPECT_LT(share.runs[0], 65686u);
  EXPECT_EQ(share.runs[0] % 10, 0u);
  EXPECT_EQ(share.samples[0].size(), share.runs[0]);
  const auto printed = intervals(share.out);
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_LE(printed[0].second - printed[0].first, 0.01);
  EXPECT_LE(printed[0].first, 0.75);
  EXPECT_GE(printed[0].second, 0.75);
}

TEST(SimulativeCsl, ARunCountOfZeroMakesNoRun) {
  CslSim sim(kAtoB2);
  const CheckRun run = sim.check("P<0.5 [ F [0,1] B>0 ];", 0);
  EXPECT_EQ(run.runs[0], 0u);
  EXPECT_NE(run.out.find("Mean = 0.0000000000e+00\nVariance = 0.0000000000e+00\nformula is UNKNOWN\n"),
            std::string::npos)
      << run.out;
}

// A filter that no state satisfies asks after every 10000 searches; "y"
// goes on, anything else and the end of the input leave the run without a
// sample, and the run still counts.
TEST(SimulativeCsl, AFilterNeverFoundAsksWhetherToGoOn) {
  CslSim sim(kAtoB2);
  std::istringstream answers("y\nn\n");
  const CheckRun run = sim.check("P=? [ F [0,1] B>0 ] {A>5};", 2, 1, 7, -1, &answers);
  size_t prompts = 0;
  for (size_t at = run.out.find("Do you want to continue (y/n)? "); at != std::string::npos;
       at = run.out.find("Do you want to continue (y/n)? ", at + 1))
    ++prompts;
  EXPECT_EQ(prompts, 3u);
  EXPECT_NE(run.out.find("No filter state found within 10000 runs!\n"), std::string::npos);
  EXPECT_EQ(run.runs[0], 2u);
  EXPECT_EQ(run.samples[0].size(), 0u);
}

TEST(SimulativeCsl, FormulasThatCannotRun) {
  CslSim sim(kAtoB2);
  // A quantile is no top-level kind of this checker.
  const CheckRun run = sim.check("Q{\"time\"}>=0.5 [ F [0,2][0,1] B>0 ];", 3, 1, 7, 2);
  EXPECT_NE(run.out.find("token = 21\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.runs, (std::vector<uint32_t>{3}));
  EXPECT_EQ(run.samples[0].size(), 0u);
}

// A steady-state operator needs runs until their shares settle: under a
// finite sim-stop the whole check is refused before any run, never a mean
// of the shares up to the stop (or none at all) printed as its value.
TEST(SimulativeCsl, ASteadyStateOperatorUnderAFiniteStopIsRefused) {
  for (const char* f :
       {"S=? [ A>0 ];", "S>=0.5 [ A>0 ];", "R{\"time\"}=? [ S ];", "P=? [ F [0,1] B>0 ] {S>0.5 [A>0]};"}) {
    CslSim sim(kAtoB2);
    try {
      sim.check(std::string("P=? [ F [0,1] B>0 ];\n") + f, 3, 1, 7, 2);
      ADD_FAILURE() << "no error for " << f;
    } catch (const vesk::exc::Exc& e) {
      EXPECT_NE(e.getMsg().find("needs runs without an end time, and --sim-stop=2 ends them: leave --sim-stop out"),
                std::string::npos)
          << e.getMsg();
    }
  }
}

// Without sim-stop a time-bounded formula runs only up to its own bound,
// also beside one that needs the long run: its runs, and so the random
// numbers every later run of it draws, are those of the formula alone.
TEST(SimulativeCsl, ATimeBoundedFormulaBesideALongRunOneRunsToItsOwnBound) {
  for (const char* f : {"P=? [ F [0,1] OFF>0 ];", "P=? [ G [0,1] ON>0 ];", "R{\"ON\"}=? [ C<=2 ];",
                        "R{\"ON\"}=? [ I=1 ];", "P{\"time\"}=? [ F [0,2][0,1] OFF>0 ];"}) {
    CslSim alone(kOnOff);
    const CheckRun a = alone.check(f, 300, 1, 5);
    CslSim beside(kOnOff);
    const CheckRun b = beside.check(std::string(f) + "\nS=? [ ON>0 ];\nP=? [ F OFF>0 ];", 300, 1, 5);
    EXPECT_EQ(b.end, 4294967295.0);
    EXPECT_EQ(a.samples[0].mean(), b.samples[0].mean()) << f;
    EXPECT_EQ(a.samples[0].sampleVariance(), b.samples[0].sampleVariance()) << f;
    EXPECT_NEAR(b.samples[1].mean(), 0.75, 0.05) << f;
    EXPECT_EQ(b.samples[2].mean(), 1.0) << f;
  }
}

// As on the numerical road, an unknown place ends the check before any run.
TEST(SimulativeCsl, AnUnknownPlaceEndsTheCheck) {
  CslSim sim(kAtoB2);
  try {
    sim.check("P=? [ F [0,1] B>0 ];\nP=? [ F [0,1] Zz+1>0 ];", 3, 1, 7, 2);
    ADD_FAILURE() << "no error";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("Zz"), std::string::npos) << e.what();
  }
}

TEST(SimulativeCsl, TraceOfTheRuns) {
  CslSim sim(kAtoB2);
  const std::string file = sim.kit.dir.file("trace.csv");
  sim.o.exportResults.setValue(file);
  sim.check("P=? [ F [0,1] B>0 ];", 3);
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], "Time,A,B");
  for (const size_t first : {1u, 4u, 7u}) {
    EXPECT_EQ(lines[first], "0,1,0");
    EXPECT_EQ(lines[first + 1].substr(lines[first + 1].size() - 4), ",0,1");
  }
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[6], "");
}

}  // namespace
}  // namespace kelvor::test
