// The transient and cumulative solvers by uniformisation against closed
// forms: the on/off chain, M/M/1/K's steady state, and the Erlang counter
// whose end probability is a regularised incomplete gamma function.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/math/special_functions/gamma.hpp>
#include <cmath>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "analyser/ctmc/solver/SolverNets.h"
#include "analyser/ctmc/solver/StateDistributionOverTime2GnuplotFormat.h"
#include "analyser/ctmc/solver/TransientSolver.h"
#include "analyser/sidd/ExtractionMULTI.h"
#include "support/TempDir.h"
#include "common/exc/Interrupt.h"

namespace {

using namespace kelvor::test;
using namespace kelvor::ctmc;
using kelvor::mult::NoSteadyStateDetection;
using kelvor::mult::SteadyStateDetectionPrismRelative;

using Backward = TransientSolver<C08, SteadyStateDetectionPrismRelative>;
using Forward = TransientSolver<C19, SteadyStateDetectionPrismRelative>;
using ForwardCumulative = CumulativeTransientSolver<C28, NoSteadyStateDetection>;

// 400 stages at rate 1: P(c = 400 at T) = P(Poisson(T) >= 400).
const std::string kErlang400 = R"(spn [erlang] {
places: c = 0;
transitions:
  tick : [c < 400] : [c + 1] : 1;
})";

// Counts the times it is called at.
struct Times : AnalysisObserver_ {
  // Only a reference is kept, so the caller's vector has to outlive the solver that the observer
  // is added to.
  explicit Times(std::vector<double>& seen) : seen(seen) {}
  void operator()(double t) override { seen.push_back(t); }
  std::vector<double>& seen;
};

// What a solve leaves behind, copied out so that it stays valid after the solver and its vectors
// are gone. left and right are the first and last points of the solver's Poisson weights.
struct Solve {
  std::vector<double> result;
  std::string out;
  uint32_t left = 0;
  uint32_t right = 0;
};

// One solve over the chain from the start values, stdout captured.
template <class S>
Solve transient(FiniteCTMCModel& chain, const std::vector<double>& start, double T, bool cumulative,
              uint32_t threads = 1, std::vector<double>* times = nullptr) {
  const unsigned long n = chain.getStateIndex().getStateNr();
  Bundle bundle(n);
  // The names bind into the bundle, so writing x[i] or reading r[i] goes straight to the storage
  // the solver was given: x holds the start, r the result and d the exit rates.
  auto& [x, r, d, tmp, vectors] = bundle;
  // Left over from elsewhere: the solver clears what the products add into.
  tmp = 5.0;
  r = 5.0;
  Solve run;
  // Capturing starts before the solver is built and stops after it is destroyed, so what the
  // constructor and destructor print is part of run.out too.
  testing::internal::CaptureStdout();
  {
    std::unique_ptr<S> solver;
    // The cumulative forward solver has no flag to choose its mode, so for that type the
    // cumulative argument goes unused. The branch must be resolved at compile time because the two
    // constructors take different arguments.
    if constexpr (std::is_same_v<S, ForwardCumulative>)
      solver = std::make_unique<S>(&chain, threads, vectors);
    else
      solver = std::make_unique<S>(&chain, threads, vectors, cumulative);
    vesk::idd::Idd none;
    solver->setAbsorbingStates(none);
    // The start is written after the solver is built and its absorbing states are set, so neither
    // of those steps can alter the values that solve begins from.
    for (unsigned long i = 0; i < n; ++i) x[i] = start[i];
    if (times) solver->addObserver(new Times(*times));
    solver->solve(T);
    // The weights belong to the solver, so both points are read before the scope closes. The
    // result vector is in the bundle, which is still alive for the copy further down.
    run.left = solver->getWeights().leftPoint;
    run.right = solver->getWeights().rightPoint;
  }
  run.out = testing::internal::GetCapturedStdout();
  for (unsigned long i = 0; i < n; ++i) run.result.push_back(r[i]);
  return run;
}

// Entry i belongs to states[i], so with states in index order the vector can be used directly as a
// start. pick is a plain function pointer, which means a lambda passed here cannot capture.
std::vector<double> indicator(const std::vector<Marking>& states, bool (*pick)(const Marking&)) {
  std::vector<double> v;
  for (const Marking& m : states) v.push_back(pick(m) ? 1.0 : 0.0);
  return v;
}

bool isOn(const Marking& m) { return m[0] == 1; }

// Probability of being ON at T after starting ON, with rate 3 for turning on and rate 1 for
// turning off: 3/4 in the long run, approached at speed 3 + 1 = 4. At T = 0 it gives 0.75 + 0.25 =
// 1.
double onAt(double T) { return 0.75 + std::exp(-4 * T) / 4; }
// The integral of onAt from 0 to T, that is the expected time ON. For T = 10 it is 7.5 + 1/16 =
// 7.5625.
double onIntegral(double T) { return 0.75 * T + (1 - std::exp(-4 * T)) / 16; }

struct Transient : testing::Test {
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  void TearDown() override {
    // Both of these are global and would otherwise carry over into the next test. TearDown runs
    // after the test body has returned, so the chain and kit local to it are already destroyed.
    MVE::diag = nullptr;
    kelvor::sidd::ExtractionMULTI::getInstance().reset();
  }
};

TEST_F(Transient, OnOffDistributionFollowsTheClosedFormForwardAndBackward) {
  ChainKit kit(kOnOff);
  TransientOptions options(kit.options);
  auto chain = kit.chain();
  const std::vector<Marking> states = markingsByIndex(*chain);
  const std::vector<double> on = indicator(states, isOn);
  for (double T : {0.1, 1.0, 10.0, 200.0}) {
    SCOPED_TRACE("T " + std::to_string(T));
    // Backward reads the vector as a start distribution and returns the distribution at T, so the
    // two entries add up to 1. Forward reads the same vector as a target set and returns one
    // probability per starting state, which need not add up to 1.
    const Solve bwd = transient<Backward>(*chain, on, T, false);
    for (size_t i = 0; i < states.size(); ++i) EXPECT_NEAR(bwd.result[i], isOn(states[i]) ? onAt(T) : 1 - onAt(T), 1e-6);
    // Backward in time: the probability of being ON at T from each state.
    const Solve fwd = transient<Forward>(*chain, on, T, false);
    for (size_t i = 0; i < states.size(); ++i)
      EXPECT_NEAR(fwd.result[i], isOn(states[i]) ? onAt(T) : 0.75 - 0.75 * std::exp(-4 * T), 1e-6);
    // The rate used is 1.02 times the largest exit rate, 3. For T = 10 the text searched for is
    // 30.600000, since to_string prints six decimals.
    EXPECT_NE(bwd.out.find("lambda:\t" + std::to_string(1.02 * 3 * T)), std::string::npos) << bwd.out;
    // Here qT is 3.06 * 200 = 612, large enough for the weights near 0 to be cut off.
    if (T == 200.0) {
      EXPECT_GT(bwd.left, 0u);
      // Steady state long before the right point.
      EXPECT_EQ(bwd.out.find("Iterations  " + std::to_string(bwd.right) + "\n"), std::string::npos) << bwd.out;
    }
    EXPECT_EQ(occurrences(bwd.out, "time: "), 1);
    EXPECT_EQ(occurrences(bwd.out, "finished ("), 2) << bwd.out;  // the exit rates' and the solve's
  }
}

TEST_F(Transient, CumulativeIsTheIntegralInOneStepAndSplit) {
  ChainKit kit(kOnOff);
  TransientOptions options(kit.options);
  auto chain = kit.chain();
  const std::vector<Marking> states = markingsByIndex(*chain);
  const std::vector<double> on = indicator(states, isOn);
  // q = 3.06: qT = 30.6 and 612, the latter with a left point above 0.
  for (const char* split : {"", "4"}) {
    // options lives outside the loop, so a pattern once set stays set for the later passes. The
    // order of the list therefore matters.
    if (*split) options.split.setValue(split);
    for (double T : {0.5, 10.0, 200.0}) {
      SCOPED_TRACE(std::string("split '") + split + "' T " + std::to_string(T));
      const Solve bwd = transient<Backward>(*chain, on, T, true);
      const double onTime = onIntegral(T);
      // The times in the two states add up to T. The tolerance grows with T because the values do:
      // at T = 200 it is 2e-4.
      for (size_t i = 0; i < states.size(); ++i)
        EXPECT_NEAR(bwd.result[i], isOn(states[i]) ? onTime : T - onTime, 1e-6 * T);
      const Solve fwd = transient<ForwardCumulative>(*chain, on, T, true);
      // From OFF: the time spent ON is T minus the time OFF from OFF.
      const double offFromOff = 0.25 * T + 3 * (1 - std::exp(-4 * T)) / 16;
      for (size_t i = 0; i < states.size(); ++i)
        EXPECT_NEAR(fwd.result[i], isOn(states[i]) ? onTime : T - offFromOff, 1e-6 * T);
    }
  }
}

TEST_F(Transient, MM1KReachesItsSteadyState) {
  ChainKit kit(kMM1K);
  TransientOptions options(kit.options);
  auto chain = kit.chain();
  const std::vector<Marking> states = markingsByIndex(*chain);
  const Solve run = transient<Backward>(*chain, indicator(states, [](const Marking& m) { return m[0] == 0; }), 50, false);
  double z = 0;
  // The steady state is geometric with ratio 0.75 over 0 to 4 customers, and z normalises it: z =
  // 3.0508, so the empty state has probability of about 0.328.
  for (int k = 0; k <= 4; ++k) z += std::pow(0.75, k);
  for (size_t i = 0; i < states.size(); ++i) EXPECT_NEAR(run.result[i], std::pow(0.75, states[i][0]) / z, 1e-6);
}

TEST_F(Transient, ErlangEndIsTheIncompleteGammaFunction) {
  ChainKit kit(kErlang400.c_str());
  TransientOptions options(kit.options);
  auto chain = kit.chain();
  const std::vector<Marking> states = markingsByIndex(*chain);
  // gamma_p(a, x) equals P(Poisson(x) >= a), with a the number of stages and x the time. With both
  // at 400 the value is slightly above one half, so an error in either tail would show.
  const double expected = boost::math::gamma_p(400.0, 400.0);
  const Solve bwd = transient<Backward>(*chain, indicator(states, [](const Marking& m) { return m[0] == 0; }), 400, false);
  const Solve fwd = transient<Forward>(*chain, indicator(states, [](const Marking& m) { return m[0] == 400; }), 400, false);
  // A state's index need not equal its count c, so the two ends are looked up by marking.
  // Backward's answer is read at the last stage, Forward's at the first.
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i][0] == 400) {
      EXPECT_NEAR(bwd.result[i], expected, 1e-6) << bwd.out.substr(0, 3000);
    }
    if (states[i][0] == 0) {
      EXPECT_NEAR(fwd.result[i], expected, 1e-6);
    }
  }
}

TEST_F(Transient, SplitStepsPrintTheirTimesAndCallTheObservers) {
  ChainKit kit(kOnOff);
  TransientOptions options(kit.options);
  options.split.setValue("4");
  auto chain = kit.chain();
  const std::vector<Marking> states = markingsByIndex(*chain);
  std::vector<double> times;
  const Solve run = transient<Backward>(*chain, indicator(states, isOn), 2, false, 1, &times);
  EXPECT_NE(run.out.find("split the interval with pattern: 4\n"), std::string::npos) << run.out;
  // Pattern 4 cuts [0, 2] into steps of 0.5. A line is printed at the start of each step, so there
  // is none for time 2.
  for (const char* line : {"time: 0/2\n", "time: 0.5/2\n", "time: 1/2\n", "time: 1.5/2\n"})
    EXPECT_EQ(occurrences(run.out, line), 1) << line << run.out;
  EXPECT_EQ(occurrences(run.out, "time: "), 4);
  EXPECT_EQ(occurrences(run.out, "\nUniformization:\n"), 1);
  // The observer sees the end point as well, hence five times for four steps. Multiples of 0.5 are
  // exact in binary, so comparing with == is sound here.
  EXPECT_EQ(times, (std::vector<double>{0, 0.5, 1, 1.5, 2}));
  for (size_t i = 0; i < states.size(); ++i) EXPECT_NEAR(run.result[i], isOn(states[i]) ? onAt(2) : 1 - onAt(2), 1e-6);
}

TEST_F(Transient, EveryThreadCountGivesTheSameBitsAndTheChainIsLeftAsItWas) {
  ChainKit kit(kCounter);
  TransientOptions options(kit.options);
  auto chain = kit.chain();
  const std::vector<Marking> states = markingsByIndex(*chain);
  const std::vector<double> start = indicator(states, [](const Marking& m) { return m[0] == 2; });
  const Solve one = transient<Backward>(*chain, start, 3, false, 1);
  for (uint32_t threads : {2u, 4u, 300u}) {
    const Solve many = transient<Backward>(*chain, start, 3, false, threads);
    // The comparison is exact, with no tolerance. Sharing the work differently must not change the
    // order in which rounded terms are added. The 300 asked for is above the solver's limit, and
    // its output has to report 256.
    EXPECT_EQ(many.result, one.result) << threads;
    if (threads == 300) {
      EXPECT_NE(many.out.find(", 256 Threads) ..."), std::string::npos) << many.out;
    }
  }
  // A second solve on the same chain: rates and exit rates were put back.
  const Solve again = transient<Backward>(*chain, start, 3, false, 1);
  EXPECT_EQ(again.result, one.result);
  const Solve fwd1 = transient<Forward>(*chain, start, 3, false, 1);
  const Solve fwd2 = transient<Forward>(*chain, start, 3, false, 3);
  EXPECT_EQ(fwd1.result, fwd2.result);
}

TEST_F(Transient, ZeroTimeAndAllZeroStatesLeaveTheStart) {
  ChainKit kit(kOnOff);
  TransientOptions options(kit.options);
  auto chain = kit.chain();
  const std::vector<Marking> states = markingsByIndex(*chain);
  const std::vector<double> on = indicator(states, isOn);
  EXPECT_EQ(transient<Backward>(*chain, on, 0, false).result, on);
  // No time has passed, so the time spent is 0 in each state, including the one the chain starts
  // in.
  EXPECT_EQ(transient<Backward>(*chain, on, 0, true).result, std::vector<double>(states.size(), 0.0));

  const unsigned long n = chain->getStateIndex().getStateNr();
  Bundle bundle(n);
  auto& [x, r, d, tmp, vectors] = bundle;
  testing::internal::CaptureStdout();
  std::vector<double> exits;
  {
    Backward solver(chain.get(), 1, vectors, false);
    vesk::idd::Idd none;
    solver.setAbsorbingStates(none);
    for (unsigned long i = 0; i < n; ++i) exits.push_back(d[i]);
    // Filled with ones so that the zeros expected in x at the end cannot simply be left over from
    // before.
    x = 1.0;
    solver.setZeroStates(none);
    // Drops what was printed during set-up, so that the text checked below begins with solve's own
    // first line.
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    solver.solve(1);
  }
  const std::string out = testing::internal::GetCapturedStdout();
  // Only the engine's statistics follow, from its destructor.
  EXPECT_EQ(out.rfind("nothing to do; no satisfying states\nTime statistics for 1 runs\n", 0), 0u) << out;
  EXPECT_EQ(out.find("Uniformization"), std::string::npos);
  EXPECT_EQ(out.find("finished ("), std::string::npos);
  for (unsigned long i = 0; i < n; ++i) {
    EXPECT_EQ(x[i], 0.0);
    EXPECT_EQ(r[i], 0.0);
    EXPECT_EQ(d[i], exits[i]);
  }
}

TEST_F(Transient, AVanishingStartBeginsInTheTangibleMarkingsItReaches) {
  ChainKit kit(kVanishingStart);
  TransientOptions options(kit.options);
  auto chain = stochasticChain(kit);
  const std::vector<Marking> states = markingsByIndex(*chain);
  const std::vector<double> start = indicator(states, [](const Marking& m) { return m[0] == 2; });
  const Marking tangible[3] = {{0, 2, 0, 0}, {0, 1, 1, 0}, {0, 0, 2, 0}};
  // Generator over the three tangible markings, in the order of the array above; each row sums to
  // 0. pi0 is the distribution over them once the vanishing start has been left.
  const double Q[3][3] = {{-0.5, 0.5, 0}, {1, -1.5, 0.5}, {0, 1, -1}};
  const std::vector<double> pi0 = {1.0 / 3, 0.5, 1.0 / 6};
  for (double T : {0.0, 1.0, 4.0}) {
    SCOPED_TRACE(T);
    // Uniformised at 2: the distribution at T and the time spent up to T.
    const double q = 2;
    std::vector<double> v = pi0, at(3, 0.0), spent(3, 0.0);
    double cdf = 0;
    for (int k = 0; k < 200; ++k) {
      // The weight is computed through logarithms so that neither the power nor the factorial
      // overflows for large k. log(0) is why T = 0 needs its own case. The mean q * T is at most
      // 8, so 200 terms leave a negligible tail.
      const double w = T == 0 ? (k == 0 ? 1.0 : 0.0) : std::exp(-q * T + k * std::log(q * T) - std::lgamma(k + 1.0));
      cdf += w;
      for (int i = 0; i < 3; ++i) {
        at[i] += w * v[i];
        // (1 - cdf) / q is the expected time before T spent between jump k and the next, so cdf
        // must already include w. Over all k these add up to T; at T = 0 cdf is 1 from the first
        // term and nothing is added.
        spent[i] += (1 - cdf) / q * v[i];
      }
      // A separate vector is needed because each new entry is summed from all the old ones.
      std::vector<double> next(3, 0.0);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) next[j] += v[i] * ((i == j ? 1 : 0) + Q[i][j] / q);
      v = next;
    }
    const Solve dist = transient<Backward>(*chain, start, T, false);
    const Solve cum = transient<Backward>(*chain, start, T, true);
    for (size_t s = 0; s < states.size(); ++s) {
      const auto* it = std::find(std::begin(tangible), std::end(tangible), states[s]);
      if (it == std::end(tangible)) {
        // Vanishing markings are left in no time, so they must hold exactly 0, the marking given
        // as the start included.
        EXPECT_EQ(dist.result[s], 0.0) << s;
        EXPECT_EQ(cum.result[s], 0.0) << s;
        continue;
      }
      const auto i = static_cast<size_t>(it - std::begin(tangible));
      EXPECT_NEAR(dist.result[s], at[i], 1e-6) << i;
      EXPECT_NEAR(cum.result[s], spent[i], 1e-6) << i;
    }
  }
}

// No transition can fire: q would be 0, the start stays.
TEST_F(Transient, ADeadChainKeepsItsStart) {
  ChainKit kit(R"(spn [dead] {
places: a = 1;
transitions:
  t : [a >= 2] : [a - 1] : 1;
})");
  TransientOptions options(kit.options);
  auto chain = kit.chain();
  EXPECT_EQ(transient<Backward>(*chain, {1.0}, 5, false).result, std::vector<double>{1.0});
  // The whole interval is spent in the only state, so the cumulative result is T itself, 5.
  EXPECT_EQ(transient<Backward>(*chain, {1.0}, 5, true).result, std::vector<double>{5.0});
}

// The expected script, character for character. The numbers come in as strings because the way the
// writer prints them is part of what is checked.
std::string stateScript(const std::string& base, const std::string& states, const std::string& last,
                        const std::string& maxProb, const std::string& tics) {
  return "set hidden3d\nset isosamples 40\nset title '" + base +
         "'\nset xlabel 'time'\nset zlabel 'probability'\nset ylabel 'state '\nset yrange [0:" + states +
         "]\nset xrange [0:" + last + "]\nset zrange [0:" + maxProb + "]\nset xtics " + tics +
         "\nset view 35,30,0.94,1.25\nsplot '" + base + ".dat' title '' with lines\nset output '" + base +
         ".eps'\nset terminal postscript eps\nreplot\nquit\n";
}

// One decay at rate 1 over [0, 1] in two steps: every time point's block
// of state lines, then the script for the surface.
TEST_F(Transient, TheStateWriterWritesEveryTimePointAndItsScript) {
  ChainKit kit(R"(spn [decay] {
places: P1 = 1; P2 = 0;
transitions:
  T : [P1 >= 1] : [P1 - 1] & [P2 + 1] : 1;
})");
  TransientOptions options(kit.options);
  options.split.setValue("2");
  auto chain = kit.chain();
  const std::vector<Marking> states = markingsByIndex(*chain);
  const kelvor::test::TempDir dir;
  const std::string base = dir.file("B");
  {
    Bundle bundle(2);
    solveFromFirstPlace(*chain, bundle, 1, [&](Backward& solver) {
      solver.addObserver(new StateDistributionOverTime2GnuplotFormat(bundle.r, chain.get(), base));
    });
  }
  // Each block is a blank line followed by time, state index and probability. The stream's default
  // six significant digits hide the solver's small error: at 0.5 the values read 0.606531 and
  // 0.393469.
  std::ostringstream data;
  for (double t : {0.0, 0.5, 1.0}) {
    data << "\n";
    for (size_t i = 0; i < 2; ++i) data << t << " " << i << " " << (states[i][0] == 1 ? std::exp(-t) : 1 - std::exp(-t)) << "\n";
  }
  EXPECT_EQ(readFile(base + ".dat"), data.str());
  EXPECT_EQ(readFile(base + ".gpl"), stateScript(base, "2", "1", "1", "0.1"));
  {
    // Never called: the ranges start and end at 0.
    ProbVector dist(2, true);
    StateDistributionOverTime2GnuplotFormat unused(dist, chain.get(), base);
  }
  EXPECT_EQ(readFile(base + ".dat"), "");
  // With no time point seen, the upper end of the probability range is the smallest normal double,
  // which is still above 0.
  EXPECT_EQ(readFile(base + ".gpl"), stateScript(base, "2", "0", "2.22507e-308", "0"));
}

// Ctrl-C inside the iterations: the rates and exit rates are put back, so
// the next solve on the chain gives what it gives on a fresh one.
template <class S>
void interruptAndSolveAgain(FiniteCTMCModel& chain, const std::vector<double>& start, const Solve& fresh) {
  const unsigned long n = chain.getStateIndex().getStateNr();
  Bundle bundle(n);
  std::vector<double> exits;
  testing::internal::CaptureStdout();
  {
    S solver(&chain, 1, bundle.vectors, false);
    vesk::idd::Idd none;
    solver.setAbsorbingStates(none);
    for (unsigned long i = 0; i < n; ++i) {
      bundle.x[i] = start[i];
      exits.push_back(bundle.d[i]);
    }
    // Set only after set-up, so that solve is what meets it. EXPECT_THROW does not end the
    // function on failure, so the flag is cleared in either case; left set, it could interrupt
    // later solves.
    PROG_WAS_INTERRUPTED = true;
    EXPECT_THROW(solver.solve(3), vesk::exc::InterruptExc);
    PROG_WAS_INTERRUPTED = false;
    for (unsigned long i = 0; i < n; ++i) EXPECT_EQ(bundle.d[i], exits[i]) << i;
  }
  // Only one capture of stdout can be active at a time, and transient starts its own.
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(transient<S>(chain, start, 3, false).result, fresh.result);
}

TEST_F(Transient, AnInterruptLeavesTheChainAsItWas) {
  ChainKit kit(kCounter);
  TransientOptions options(kit.options);
  auto chain = kit.chain();
  const std::vector<Marking> states = markingsByIndex(*chain);
  const std::vector<double> start = indicator(states, [](const Marking& m) { return m[0] == 2; });
  {
    // Rescaled rate functions.
    auto other = kit.chain();
    const Solve fresh = transient<Backward>(*other, start, 3, false);
    interruptAndSolveAgain<Backward>(*chain, start, fresh);
  }
  {
    // Rescaled cached rates.
    auto other = kit.chain();
    const Solve fresh = transient<Forward>(*other, start, 3, false);
    interruptAndSolveAgain<Forward>(*chain, start, fresh);
  }
}

}  // namespace
