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

// A -1-> B: T ~ Exp(1).
const char* const kDecay = R"(spn [decay] {
places: A = 1; B = 0;
transitions:
  t : [A >= 1] : [A - 1] & [B + 1] : 1;
})";

// A -1-> B, A -1-> D: T ~ Exp(2), and half the paths end in B.
const char* const kRace = R"(spn [race] {
places: A = 1; B = 0; D = 0;
transitions:
  b : [A >= 1] : [A - 1] & [B + 1] : 1;
  d : [A >= 1] : [A - 1] & [D + 1] : 1;
})";

// P(max(t1, T) <= t2, r1 <= max(t1, T) <= r2) for T ~ Exp(rate), times
// the share w of paths that end in B.
double closedForm(double rate, double w, double t1, double t2, double r1, double r2) {
  double p = 0;
  if (t1 > 0 && r1 <= t1 && t1 <= r2) p += 1 - std::exp(-rate * t1);
  const double a = std::max(t1, r1);
  const double b = std::min(t2, r2);
  if (a < b) p += std::exp(-rate * a) - (b >= kInf ? 0.0 : std::exp(-rate * b));
  return w * p;
}

struct TimeNet : CslNet {
  explicit TimeNet(const char* andl) : CslNet(andl) {
    chain->addRewards(readRewards(kit, "rewards [time] { A >= 0 : 1 ; }\n"));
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

  const kelvor::ctmc::RewardBlocks& time() const { return chain->rewardStructures.at("time"); }
  double at(const std::vector<double>& v, const Marking& m) const { return CslNet::at(v, m); }
};

// The dispatcher's level count: from r2, or from r1 when r2 is open.
unsigned levelsFor(double r1, double r2, double delta) {
  return static_cast<unsigned>(std::ceil((r2 >= kInf ? r1 : r2) / delta));
}

// The variant the dispatcher picks for the intervals.
void variant(ChainChecker& c, kelvor::ctmc::FiniteCTMCModel& m, const kelvor::ctmc::RewardBlocks& rw, const DD& f,
             const DD& g, double t1, double t2, double r1, double r2, CslVector& res, Vectors& cv) {
  const bool open = r2 >= kInf;
  if (t1 == 0) {
    if (open)
      c.evalUntil_0_t_r_oo(m, rw, f, g, t2, r1, res, cv);
    else
      c.evalUntil_0_t_r1_r2(m, rw, f, g, t2, r1, r2, res, cv);
  } else if (t1 == t2) {
    if (open)
      c.evalUntil_t_t_r_oo(m, rw, f, g, t1, r1, res, cv);
    else if (r1 > 0)
      c.evalUntil_t_t_r1_r2(m, rw, f, g, t1, r1, r2, res, cv);
    else
      ChainChecker::UntilEvaluator_t_t_0_r(m, rw, f, g, t1, r2, c.rewardLevels, res, cv, false)();
  } else if (open) {
    c.evalUntil_t1_t2_r_oo(m, rw, f, g, t1, t2, r1, res, cv);
  } else {
    c.evalUntil_t1_t2_r1_r2(m, rw, f, g, t1, t2, r1, r2, res, cv);
  }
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
    {0.5, 4, 0.8, kInf}, {0.5, 4, 0.2, kInf},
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
};

const Net kNets[] = {{kDecay, "A>=0", 1, 1, {1, 0}, {0, 1}}, {kRace, "D=0", 2, 0.5, {1, 0, 0}, {0, 1, 0}}};

// F over the decay and U over the race, both roads of the variants: within
// 5e-3 at the default step, and the error at a quarter of it is less than
// half. A path that starts in B is judged at t1 with reward t1.
TEST(CslRewardTimeBounded, ClosedFormsOfEveryInterval) {
  for (const Net& net : kNets) {
    for (bool full : {true, false}) {
      for (const Interval& i : kIntervals) {
        SCOPED_TRACE(std::string(net.phi) + (full ? " full " : " reduced ") + name(i));
        const double want = closedForm(net.rate, net.share, i.t1, i.t2, i.r1, i.r2);
        double error[2];
        int k = 0;
        for (double delta : {0.01, 0.0025}) {
          TimeNet tn(net.andl);
          tn.options.markovianFull.setValue(full);
          const std::vector<double> v =
              tn.run(net.phi, "B>0", levelsFor(i.r1, i.r2, delta), 1,
                     [&](ChainChecker& c, kelvor::ctmc::FiniteCTMCModel& m, const DD& f, const DD& g, CslVector& r,
                         Vectors& cv) { variant(c, m, tn.time(), f, g, i.t1, i.t2, i.r1, i.r2, r, cv); });
          error[k++] = std::fabs(tn.at(v, net.start) - want);
          const double inB = i.t1 <= i.t2 && i.r1 <= i.t1 && i.t1 <= i.r2 ? 1.0 : 0.0;
          if (delta == 0.01) EXPECT_NEAR(tn.at(v, net.goal), inB, 5e-3);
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

}  // namespace
