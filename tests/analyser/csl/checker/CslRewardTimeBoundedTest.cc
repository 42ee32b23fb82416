// The reward-bounded untils over bounded time intervals against closed
// forms. With the reward "time" the reward at any moment is the time, so a
// path is judged at tau = max(t1, T), T the moment B is reached: the value
// is P(tau <= t2 and r1 <= tau <= r2). The Markovian reward blurs by about
// sqrt(delta t), so the reward bounds keep away from t1, where tau has a
// point mass.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/csl/checker/CslCheckerNets.h"
#include "analyser/csl/checker/CslUntilEvaluators.h"
#include "analyser/ctmc/chain/FiniteMarkovRewardModel.h"

namespace {

using namespace kelvor::test;
using Vectors = ChainChecker::Vectors;
using DD = vesk::idd::Idd;

constexpr double kInf = std::numeric_limits<double>::max();

// On kOneStep T ~ Exp(1); on kFork T ~ Exp(2), and half the paths end in B.

// P(max(t1, T) <= t2, r1 <= max(t1, T) <= r2) for T ~ Exp(rate), times
// the share w of paths that end in B. Without waiting in B (B outside phi)
// a path that reaches B before t1 fails.
double closedForm(double rate, double w, double t1, double t2, double r1, double r2, bool waits = true) {
  double p = 0;
  if (waits && t1 > 0 && r1 <= t1 && t1 <= r2) p += 1 - std::exp(-rate * t1);
  const double a = std::max(t1, r1);
  const double b = std::min(t2, r2);
  if (a < b) p += std::exp(-rate * a) - (b >= kInf ? 0.0 : std::exp(-rate * b));
  return w * p;
}

struct TimeNet : CslNet {
  explicit TimeNet(const char* andl, const char* rewards = "rewards [time] { A >= 0 : 1 ; }\n",
                   const char* structure = "time")
      : CslNet(andl), structure(structure) {
    chain->addRewards(readRewards(kit, rewards));
  }

  // The state set of a state formula.
  DD states(ChainChecker& checker, const std::string& text) {
    const std::list<CslF> fs = formulas(text + ";\n");
    return checker.check(fs.front(), DD(DD::ALL));
  }

  using Body = std::function<void(ChainChecker&, kelvor::ctmc::FiniteCTMCModel&, const DD&, const DD&, CslVector&,
                                  Vectors&)>;
  // The values of every state after body ran on a checker with levels
  // steps, phi and psi as the formulas give them.
  std::vector<double> run(const std::string& phi, const std::string& psi, unsigned levels, unsigned threads,
                          const Body& body, std::string* out = nullptr) {
    std::vector<double> values;
    const CslRun r = capture([&](KeepVectors& printer) {
      kelvor::dd_alg::GSPN_BFSReach<kelvor::ctmc::FiniteCTMCModel> search(*chain, 100);
      ChainChecker checker(*chain, choices.jacobi, search, std::cout, printer, threads, false);
      checker.rewardLevels = levels;
      const DD tangible = chain->getTangibleStates();
      const DD f = vesk::idd::intsec(tangible, states(checker, phi));
      const DD g = vesk::idd::intsec(tangible, states(checker, psi));
      kelvor::ctmc::FiniteCTMCModel copy(*chain);
      const unsigned long n = chain->getStateIndex().getStateNr();
      CslVector result(n, true);
      result = -1.0;
      Vectors cv;
      body(checker, copy, f, g, result, cv);
      for (unsigned long i = 0; i < n; ++i) values.push_back(result[i]);
    });
    if (out != nullptr) *out = r.out;
    return values;
  }

  const kelvor::ctmc::RewardBlocks& time() const { return chain->rewardStructures.at(structure); }
  std::string structure;
  double at(const std::vector<double>& v, const Marking& m) const { return CslNet::at(v, m); }
};

// The dispatcher's level count: from r2, or from r1 when r2 is open.
unsigned levelsFor(double r1, double r2, double delta) {
  return static_cast<unsigned>(std::ceil((r2 >= kInf ? r1 : r2) / delta));
}

// The reward-bounded until through the checker's dispatcher, which counts
// the levels from the step option.
void variant(ChainChecker& c, kelvor::ctmc::FiniteCTMCModel&, const kelvor::ctmc::RewardBlocks& rw, const DD& f,
             const DD& g, double t1, double t2, double r1, double r2, CslVector& res, Vectors& cv) {
  c.evalUntil(rw, f, g, t1, t2, r1, r2, res, cv);
}

struct Interval {
  double t1, t2, r1, r2;
};

// Every bounded time interval with every reward interval, the reward ends
// at least 0.3 away from t1. The reduced road of [r, oo) cuts the blurred
// reward at rho_max t2, which loses about half the blur's mass of the paths
// that reach B near t2: those rows look far enough that few do.
const Interval kIntervals[] = {
    {0, 2, 0, 1},        {0, 2, 0.5, 1.5},   {0, 2, 1, 1},   {0, 4, 1, kInf},  {0, 5, 0.6, kInf},
    {1, 1, 0, 2},        {1, 1, 0, 0.5},     {1, 1, 0.5, 2}, {1, 1, 1.4, 2},   {1, 1, 0.5, kInf},
    {1, 1, 1.4, kInf},   {0.5, 2, 0, 1.5},   {0.5, 2, 0.8, 1.5},  {0.5, 2, 0.2, 1.2}, {0.5, 2, 1, 1},
    {0.5, 4, 0.8, kInf}, {0.5, 4, 0.2, kInf},  {1, kInf, 0, 1.5},  {1, kInf, 0, 0.5},  {1, kInf, 0.5, 1.5},
    {1, kInf, 1.4, 2},  {1, kInf, 0.5, kInf}, {1, kInf, 1.4, kInf},
};

std::string name(const Interval& i) {
  auto s = [](double x) { return x >= kInf ? std::string("oo") : std::to_string(x); };
  return "[" + s(i.t1) + "," + s(i.t2) + "][" + s(i.r1) + "," + s(i.r2) + "]";
}

struct Net {
  const char* andl;
  const char* phi;
  double rate;
  double share;
  Marking start;
  Marking goal;
  // B satisfies phi: a path may wait there for t1.
  bool waits;
};

// F and U; A U B needs B first reached within I: the psi-states outside
// phi lose their levels below the window before the pass over [0, t1].
const Net kNets[] = {{kOneStep, "A>=0", 1, 1, {1, 0}, {0, 1}, true},
                     {kFork, "D=0", 2, 0.5, {1, 0, 0}, {0, 1, 0}, true},
                     {kOneStep, "A>0", 1, 1, {1, 0}, {0, 1}, false}};

// Both roads of the variants: within
// 5e-3 at the default step, and the error at a quarter of it is less than
// half. A path that starts in B is judged at t1 with reward t1.
TEST(CslRewardTimeBounded, ClosedFormsOfEveryInterval) {
  for (const Net& net : kNets) {
    for (bool full : {true, false}) {
      for (const Interval& i : kIntervals) {
        SCOPED_TRACE(std::string(net.phi) + (full ? " full " : " reduced ") + name(i));
        const double want = closedForm(net.rate, net.share, i.t1, i.t2, i.r1, i.r2, net.waits);
        double error[2];
        int k = 0;
        for (double delta : {0.01, 0.0025}) {
          TimeNet tn(net.andl);
          tn.options.markovianFull.setValue(full);
          tn.options.markovianDelta.setValue(delta);
          const std::vector<double> v =
              tn.run(net.phi, "B>0", levelsFor(i.r1, i.r2, delta), 1,
                     [&](ChainChecker& c, kelvor::ctmc::FiniteCTMCModel& m, const DD& f, const DD& g, CslVector& r,
                         Vectors& cv) { variant(c, m, tn.time(), f, g, i.t1, i.t2, i.r1, i.r2, r, cv); });
          error[k++] = std::fabs(tn.at(v, net.start) - want);
          const double inB = (net.waits ? i.r1 <= i.t1 && i.t1 <= i.r2 : i.t1 == 0 && i.r1 == 0) ? 1.0 : 0.0;
          if (delta == 0.01) {
            EXPECT_NEAR(tn.at(v, net.goal), inB, 5e-3);
          }
        }
        EXPECT_LT(error[0], 5e-3);
        // Exact rows (no path can be in the window) have nothing to halve.
        if (error[0] > 1e-6) {
          EXPECT_LT(error[1], error[0] / 2);
        }
      }
    }
  }
}

// No psi-state: every variant gives 0 everywhere, on both roads.
TEST(CslRewardTimeBounded, EmptyGoalGivesZeros) {
  for (bool full : {true, false}) {
    for (const Interval& i : kIntervals) {
      SCOPED_TRACE(std::string(full ? "full " : "reduced ") + name(i));
      TimeNet tn(kFork);
      tn.options.markovianFull.setValue(full);
      const std::vector<double> v =
          tn.run("D=0", "B>1", levelsFor(i.r1, i.r2, 0.05), 1,
                 [&](ChainChecker& c, kelvor::ctmc::FiniteCTMCModel& m, const DD& f, const DD& g, CslVector& r,
                     Vectors& cv) { variant(c, m, tn.time(), f, g, i.t1, i.t2, i.r1, i.r2, r, cv); });
      EXPECT_EQ(v, std::vector<double>(v.size(), 0.0));
    }
  }
}

// a -> b -> c (rates 1) with reward 2 in a and 1 in b: c is reached at
// X + Y with the reward 2X + Y, X and Y ~ Exp(1). P(X + Y <= t, 2X + Y in
// [lo, hi]) by Simpson's rule over x, the inner integral in closed form.
double twoRewards(double t, double lo, double hi) {
  const auto inner = [&](double x) {
    // y within [max(0, lo - 2x), min(t - x, hi - 2x)].
    const double a = std::max(0.0, lo - 2 * x);
    const double b = std::min(t - x, hi - 2 * x);
    return b <= a ? 0.0 : std::exp(-x) * (std::exp(-a) - std::exp(-b));
  };
  const int steps = 200000;
  const double h = t / steps;
  double sum = inner(0) + inner(t);
  for (int k = 1; k < steps; ++k) sum += (k % 2 == 1 ? 4 : 2) * inner(k * h);
  return sum * h / 3;
}

// Rewards that differ between states: the levels fill at each state's own
// rate. The point interval at t is the window at t, as c earns nothing.
TEST(CslRewardTimeBounded, JointDistributionOfTwoRewardRates) {
  struct Case {
    Interval i;
    double want;
  };
  const Case cases[] = {
      {{0, 3, 0, 2.5}, twoRewards(3, 0, 2.5)},
      {{0, 3, 1.5, 2.5}, twoRewards(3, 1.5, 2.5)},
      {{0, 3, 1.5, kInf}, twoRewards(3, 1.5, 1e300)},
      {{3, 3, 0, 2.5}, twoRewards(3, 0, 2.5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(name(c.i));
    TimeNet tn(kChain3, "rewards [w] { a > 0 : 2 ; b > 0 : 1 ; }\n", "w");
    const std::vector<double> v =
        tn.run("a>=0", "c>0", levelsFor(c.i.r1, c.i.r2, 0.01), 1,
               [&](ChainChecker& ch, kelvor::ctmc::FiniteCTMCModel& m, const DD& f, const DD& g, CslVector& r,
                   Vectors& cv) { variant(ch, m, tn.time(), f, g, c.i.t1, c.i.t2, c.i.r1, c.i.r2, r, cv); });
    EXPECT_NEAR(tn.at(v, {1, 0, 0}), c.want, 5e-3);
    // From b only Y counts, at rate 1.
    const double fromB = c.i.r1 > 0 ? std::exp(-c.i.r1) - (c.i.r2 >= kInf ? 0 : std::exp(-std::min(3.0, c.i.r2)))
                                    : 1 - std::exp(-std::min(3.0, c.i.r2));
    EXPECT_NEAR(tn.at(v, {0, 1, 0}), fromB - (c.i.r2 >= kInf ? std::exp(-3.0) : 0.0), 5e-3);
  }
}

// The worker count changes at most the summation order.
TEST(CslRewardTimeBounded, ThreadsAgree) {
  const Interval intervals[] = {{0, 2, 0.5, 1.5}, {1, 1, 0, 2},     {1, 1, 0.5, 2},
                                {0.5, 2, 0.2, 1.2}, {0, 4, 1, kInf}, {0.5, 4, 0.8, kInf}};
  for (const Interval& i : intervals) {
    SCOPED_TRACE(name(i));
    std::vector<double> first;
    for (unsigned threads : {1u, 4u}) {
      TimeNet tn(kFork);
      tn.options.transient.solver.threads.setValue(static_cast<int>(threads));
      const std::vector<double> v =
          tn.run("D=0", "B>0", levelsFor(i.r1, i.r2, 0.01), threads,
                 [&](ChainChecker& c, kelvor::ctmc::FiniteCTMCModel& m, const DD& f, const DD& g, CslVector& r,
                     Vectors& cv) { variant(c, m, tn.time(), f, g, i.t1, i.t2, i.r1, i.r2, r, cv); });
      if (first.empty()) {
        first = v;
        continue;
      }
      ASSERT_EQ(v.size(), first.size());
      for (size_t k = 0; k < v.size(); ++k) EXPECT_NEAR(v[k], first[k], 1e-12) << k;
    }
  }
}

// The reduced road: its progress lines, and its answers as differences of
// the joint distribution Y(t, r) and the plain time-bounded until.
TEST(CslRewardTimeBounded, ReducedRoadLinesAndDifferences) {
  const auto joint = [](TimeNet& tn, double t, double r, unsigned levels) {
    return tn.run("D=0", "B>0", levels, 1,
                  [&](ChainChecker&, kelvor::ctmc::FiniteCTMCModel& m, const DD& f, const DD& g, CslVector& res,
                      Vectors& cv) { ChainChecker::UntilEvaluator_t_t_0_r(m, tn.time(), f, g, t, r, levels, res, cv,
                                                                          false)(); });
  };
  TimeNet tn(kFork);
  tn.options.markovianFull.setValue(false);
  std::string out;
  const std::vector<double> y1 = joint(tn, 1, 0.5, 200);
  const std::vector<double> y2 = joint(tn, 1, 2, 200);
  const std::vector<double> band =
      tn.run("D=0", "B>0", 200, 1,
             [&](ChainChecker& c, kelvor::ctmc::FiniteCTMCModel& m, const DD& f, const DD& g, CslVector& r,
                 Vectors& cv) { c.evalUntil_t_t_r1_r2(m, tn.time(), f, g, 1, 0.5, 2, r, cv); },
             &out);
  for (size_t k = 0; k < band.size(); ++k) EXPECT_DOUBLE_EQ(band[k], y2[k] - y1[k]) << k;
  const size_t first = out.find("computing joint distribution Y(1,0.5)\n");
  EXPECT_NE(first, std::string::npos) << out;
  EXPECT_LT(first, out.find("computing joint distribution Y(1,2)\n"));

  // [t, t][r, oo) is the plain until less Y(t, r).
  const std::vector<double> y = joint(tn, 1, 0.5, 50);
  const std::vector<double> plain =
      tn.run("D=0", "B>0", 50, 1,
             [&](ChainChecker& c, kelvor::ctmc::FiniteCTMCModel&, const DD& f, const DD& g, CslVector& r,
                 Vectors& cv) { c.evalTimedUntil(f, g, 1, 1, r, cv); });
  const std::vector<double> above =
      tn.run("D=0", "B>0", 50, 1,
             [&](ChainChecker& c, kelvor::ctmc::FiniteCTMCModel& m, const DD& f, const DD& g, CslVector& r,
                 Vectors& cv) { c.evalUntil_t_t_r_oo(m, tn.time(), f, g, 1, 0.5, r, cv); },
             &out);
  for (size_t k = 0; k < above.size(); ++k) EXPECT_DOUBLE_EQ(above[k], plain[k] - y[k]) << k;
  const size_t ii = out.find("computing distribution II(1)\n");
  const size_t yLine = out.find("computing joint distribution Y(1,0.5)\n");
  const size_t diff = out.find("computing II-Y\n");
  EXPECT_TRUE(ii < yLine && yLine < diff && diff != std::string::npos) << out;
}

// No path gathers more than rho_max t2 (1 per time unit here): zeros after
// the line that says so, without a reward-level model.
TEST(CslRewardTimeBounded, ReducedRoadBeyondTheLargestReward) {
  struct Case {
    Interval i;
    const char* line;
  };
  const Case cases[] = {
      {{0, 2, 3, kInf}, "evalUntil [0][2.000000][3.000000][2.000000]\n"},
      {{0.5, 2, 3, kInf}, "bounds : I=[0.5, 2], J=[3,2]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(name(c.i));
    TimeNet tn(kFork);
    tn.options.markovianFull.setValue(false);
    std::string out;
    const std::vector<double> v =
        tn.run("D=0", "B>0", 300, 1,
               [&](ChainChecker& ch, kelvor::ctmc::FiniteCTMCModel& m, const DD& f, const DD& g, CslVector& r,
                   Vectors& cv) { variant(ch, m, tn.time(), f, g, c.i.t1, c.i.t2, c.i.r1, c.i.r2, r, cv); },
               &out);
    EXPECT_EQ(v, std::vector<double>(v.size(), 0.0));
    const size_t line = out.find(c.line);
    ASSERT_NE(line, std::string::npos) << out;
    EXPECT_EQ(out.find("MRM created"), std::string::npos) << out;
  }
  // Within reach the bound is rho_max t2 and the line shows it.
  TimeNet tn(kFork);
  tn.options.markovianFull.setValue(false);
  std::string out;
  tn.run("D=0", "B>0", 80, 1,
         [&](ChainChecker& c, kelvor::ctmc::FiniteCTMCModel& m, const DD& f, const DD& g, CslVector& r,
             Vectors& cv) { c.evalUntil_t1_t2_r_oo(m, tn.time(), f, g, 0.5, 4, 0.8, r, cv); },
         &out);
  EXPECT_NE(out.find("bounds : I=[0.5, 4], J=[0.8,4]\n"), std::string::npos) << out;
}

// The evaluator keeps its reward-level model and vectors: the bundle's
// result slot holds every level of its answer while it lives, and no slot
// points at them once it is gone.
TEST(CslRewardTimeBounded, EvaluatorKeepsItsLevels) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TimeNet tn(kOneStep);
  uint32_t levels = 0;
  std::vector<double> kept;
  std::vector<const CslVector*> slotsAfter;
  const std::vector<double> v =
      tn.run("A>=0", "B>0", 100, 1,
             [&](ChainChecker&, kelvor::ctmc::FiniteCTMCModel& m, const DD& f, const DD& g, CslVector& r,
                 Vectors& cv) {
               {
                 ChainChecker::UntilEvaluator_t_t_0_r y(m, tn.time(), f, g, 1, 2, 100, r, cv, false);
                 y();
                 levels = y.rewardModel().levels;
                 for (unsigned long i = 0; cv.result != nullptr && i < cv.result->getSize(); ++i)
                   kept.push_back((*cv.result)[i]);
               }
               slotsAfter = {cv.initial, cv.result, cv.diag, cv.tmp};
             });
  const unsigned long n = v.size();
  EXPECT_EQ(levels, 102u);
  ASSERT_EQ(kept.size(), 102 * n);
  for (unsigned long i = 0; i < n; ++i) EXPECT_EQ(kept[i], v[i]);
  EXPECT_EQ(slotsAfter, std::vector<const CslVector*>(4, nullptr));
  // Level l has gathered l / 50 already, and every state earns 1, so the
  // levels gained by t = 1 are Poisson(50) whatever the path: from A the
  // value of level l is (1 - e^-1) P(Poisson(50) <= 100 - l).
  const std::vector<Marking> states = markingsByIndex(*tn.chain);
  const unsigned long a = states[0] == Marking{1, 0} ? 0 : 1;
  for (unsigned long l : {0ul, 40ul, 60ul, 99ul, 101ul}) {
    double term = std::exp(-50.0);
    double cdf = 0;
    for (unsigned long k = 0; k + l <= 100; ++k) {
      cdf += term;
      term *= 50.0 / static_cast<double>(k + 1);
    }
    EXPECT_NEAR(kept[l * n + a], (1 - std::exp(-1.0)) * cdf, 1e-6) << l;
  }

  testing::internal::CaptureStdout();
  auto model = std::make_unique<kelvor::ctmc::FiniteMarkovRewardModel>(*tn.chain, tn.time(), 1, 10, 0);
  testing::internal::GetCapturedStdout();
  ChainChecker::MRMEvaluator base(std::move(model));
  EXPECT_EXIT(base(), testing::ExitedWithCode(1), "Should never be called!");
}

// The quantile over the evaluator of [1, 1][0, 2] on the decay at 100
// steps (102 levels of width 0.02): level i holds (1 - e^-1) P(Poisson(50)
// <= 100 - i) at A, and the quantile is (L - i) 0.02 for the highest level
// i that satisfies the bound, (L + 1) 0.02 when none does.
TEST(CslRewardTimeBounded, QuantileOverTheEvaluatorsLevels) {
  class EvaluatorRow : public ChainChecker {
   public:
    using ChainChecker::ChainChecker;
    Handle evalRewardPathFormula(const RewardBlocks& structure, const CslF& f, CslVector& result,
                                 Vectors& cv) override {
      const DD psi = vesk::idd::intsec(chain_.getTangibleStates(), check(CslF(f.getRep()->getDown()), DD(DD::ALL)));
      auto y = std::make_shared<UntilEvaluator_t_t_0_r>(chain_, structure, rs_, psi, 1, 2, 100, result, cv, false);
      (*y)();
      return y;
    }
  };
  const auto level = [](double bound) {
    for (int i = 101; i >= 0; --i) {
      double term = std::exp(-50.0);
      double cdf = 0;
      for (int k = 0; k + i <= 100; ++k) {
        cdf += term;
        term *= 50.0 / (k + 1);
      }
      if ((1 - std::exp(-1.0)) * cdf >= bound) return i;
    }
    return -1;
  };
  struct Case {
    double bound;
    double want;
  };
  const Case cases[] = {{0.3, (102 - level(0.3)) * 0.02}, {0.6, (102 - level(0.6)) * 0.02}, {0.9, 103 * 0.02}};
  // Well below 1 - e^-1 the quantile lies near 1, the median of the reward.
  EXPECT_NEAR(cases[0].want, 1.0, 0.05);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bound);
    TimeNet tn(kOneStep);
    std::cout.precision(6);
    const CslRun run = tn.checkWith<EvaluatorRow>(
        "Q{\"time\"} >= " + std::to_string(c.bound) + " [ F [1,1][0,2] B>0 ]", [](EvaluatorRow&) {});
    const size_t at = run.out.find("\nQ(m0) = ");
    ASSERT_NE(at, std::string::npos) << run.out;
    const size_t end = run.out.find("\n\n", at + 1);
    ASSERT_NE(end, std::string::npos);
    EXPECT_NEAR(std::stod(run.out.substr(at + 9, end - at - 9)), c.want, 1e-12);
    std::ostringstream printed;
    printed.precision(15);
    printed << "\nQ(m0) = " << c.want << "\n\n";
    EXPECT_NE(run.out.find(printed.str()), std::string::npos) << run.out;
    EXPECT_EQ(std::cout.precision(), 6);
  }
}

// A reward-bounded path other than [t, t][0, r] leaves no levels: the
// quantile is refused with the formula.
TEST(CslRewardTimeBounded, QuantileWithoutLevelsIsRefused) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  class NoLevels : public ChainChecker {
   public:
    using ChainChecker::ChainChecker;
    Handle evalRewardPathFormula(const RewardBlocks&, const CslF&, CslVector& result, Vectors&) override {
      result = 0.0;
      return nullptr;
    }
  };
  TimeNet tn(kOneStep);
  EXPECT_EXIT(tn.checkWith<NoLevels>("Q{\"time\"} [0.1, 0.9] [ F [0,1][0,2] B>0 ]", [](NoLevels&) {}),
              testing::ExitedWithCode(1), "the quantile .*F.* needs a time point and a reward interval \\[0, r\\]");
}

}  // namespace
