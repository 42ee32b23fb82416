// The transient solvers over reward levels against the dense exponential
// of the level-expanded chain: the on/off chain (ON -1-> OFF -3-> ON) with
// reward 2 on ON in four levels of width 1. Per-state exit rates serve every
// level, so the top level leaks its reward exit; the full ones are the
// top level's own. The performability of a decay against its closed form,
// and of a GSPN against the pure chain with its choice folded in.
#include <gtest/gtest.h>

#include <boost/math/special_functions/gamma.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "analyser/ctmc/chain/FiniteMarkovRewardModel.h"
#include "analyser/ctmc/solver/LinearEquationSystemSolver.h"
#include "analyser/ctmc/solver/SolverNets.h"
#include "analyser/ctmc/solver/TransientSolverM.h"
#include "analyser/sidd/ExtractionMULTI.h"
#include "support/TempDir.h"

namespace {

using namespace kelvor::test;
using namespace kelvor::ctmc;
using kelvor::sidd::ExtractionMULTI;
using Detection = kelvor::mult::SteadyStateDetectionPrismRelative;
using Dense = std::vector<std::vector<double>>;

Dense product(const Dense& a, const Dense& b) {
  const size_t n = a.size();
  Dense c(n, std::vector<double>(n, 0.0));
  for (size_t i = 0; i < n; ++i)
    for (size_t k = 0; k < n; ++k)
      for (size_t j = 0; j < n; ++j) c[i][j] += a[i][k] * b[k][j];
  return c;
}

// exp(g) by scaling, a Taylor series and squaring.
Dense exponential(Dense g) {
  const size_t n = g.size();
  double norm = 0;
  for (const auto& row : g) {
    double s = 0;
    for (double v : row) s += std::fabs(v);
    norm = std::max(norm, s);
  }
  int squarings = 0;
  while (norm > 0.125) {
    norm /= 2;
    ++squarings;
  }
  const double scale = std::ldexp(1.0, -squarings);
  for (auto& row : g)
    for (double& v : row) v *= scale;
  Dense sum(n, std::vector<double>(n, 0.0)), term(n, std::vector<double>(n, 0.0));
  for (size_t i = 0; i < n; ++i) sum[i][i] = term[i][i] = 1;
  for (int k = 1; k <= 30; ++k) {
    term = product(term, g);
    for (auto& row : term)
      for (double& v : row) v /= k;
    for (size_t i = 0; i < n; ++i)
      for (size_t j = 0; j < n; ++j) sum[i][j] += term[i][j];
  }
  for (int s = 0; s < squarings; ++s) sum = product(sum, sum);
  return sum;
}

std::vector<double> values(const ProbVector& v) {
  std::vector<double> out(v.getSize());
  for (uint64_t i = 0; i < out.size(); ++i) out[i] = v[i];
  return out;
}

constexpr uint32_t kLevels = 4;

struct TransientMulti : testing::Test {
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ExtractionMULTI::getInstance().reset();
    base = kit.chain();
    base->addRewards(readRewards(kit, "rewards [r] { ON >= 1 : 2 ; }\nrewards [up] { ON >= 1 : 1 ; }\n"));
    testing::internal::CaptureStdout();
    model = std::make_unique<FiniteMarkovRewardModel>(*base, base->rewardStructures.at("r"), 2.0, 2, 0.0);
    testing::internal::GetCapturedStdout();
    states = markingsByIndex(*base);
    entries = rateEntries(kit, *base, states);
    for (const Marking& m : states) rewards.push_back(m[0] > 0 ? 2.0 : 0.0);
  }
  void TearDown() override {
    MVE::diag = nullptr;
    ExtractionMULTI::getInstance().reset();
  }

  uint64_t S() const { return states.size(); }

  // The exit rates the solver of A computes: per state (level 0's, reward
  // exit included) or of every level and state.
  template <class A>
  std::vector<double> exits(bool full) const {
    constexpr bool topStops =
        std::is_same_v<typename A::Partition, kelvor::ctmc::DistributionPolicyStatesForMultiTransientAnalysis>;
    std::vector<double> e(kLevels * S(), 0.0);
    for (const RateEntry& r : levelExpanded(entries, rewards, kLevels, topStops, 1.0)) e[r.row] += r.rate;
    if (!full) e.resize(S());
    return e;
  }

  // exp(t (Q - D)) applied to x in A's direction, Q the level-expanded
  // entries and D the exit rates the solver uses.
  template <class A>
  std::vector<double> dense(const std::vector<double>& x, double t, bool full) const {
    constexpr bool topStops =
        std::is_same_v<typename A::Partition, kelvor::ctmc::DistributionPolicyStatesForMultiTransientAnalysis>;
    constexpr bool backward = std::is_same_v<typename A::Firing, BWDFiring>;
    const uint64_t n = kLevels * S();
    const std::vector<double> d = exits<A>(full);
    Dense g(n, std::vector<double>(n, 0.0));
    for (const RateEntry& r : levelExpanded(entries, rewards, kLevels, topStops, 1.0)) g[r.row][r.col] += t * r.rate;
    for (uint64_t i = 0; i < n; ++i) g[i][i] -= t * d[i % d.size()];
    const Dense e = exponential(g);
    std::vector<double> y(n, 0.0);
    for (uint64_t i = 0; i < n; ++i)
      for (uint64_t j = 0; j < n; ++j) y[i] += backward ? e[j][i] * x[j] : e[i][j] * x[j];
    return y;
  }

  ChainKit kit{kOnOff};
  TransientOptions options{kit.options};
  std::unique_ptr<FiniteCTMCModel> base;
  std::unique_ptr<FiniteMarkovRewardModel> model;
  std::vector<Marking> states;
  std::vector<RateEntry> entries;
  std::vector<double> rewards;
};

// One solve of Solver from x0 over [0, T] with threads workers: the result
// and the exit rates after it; fails when createDiag's rates are not exits.
struct Run {
  std::vector<double> result;
  std::vector<double> diag;
  std::string out;
};

template <class Solver>
Run solveFrom(FiniteMarkovRewardModel& model, const std::vector<double>& x0, uint64_t diagLength, double T,
              uint32_t threads) {
  const uint64_t n = x0.size();
  ProbVector x = vectorOf(x0), r(n, true), d(diagLength, true), tmp(n, true);
  ComputationVectors vectors;
  vectors.initial = &x;
  vectors.result = &r;
  vectors.diag = &d;
  vectors.tmp = &tmp;
  Run run;
  testing::internal::CaptureStdout();
  {
    Solver solver(&model, true, threads, vectors);
    vesk::idd::Idd none;
    solver.setAbsorbingStates(none);
    solver.solve(T);
  }
  run.out = testing::internal::GetCapturedStdout();
  run.result = values(r);
  run.diag = values(d);
  return run;
}

template <class A, class Solver>
void checkInstance(TransientMulti& f, const char* name, bool full) {
  const uint64_t n = kLevels * f.S();
  const std::vector<double> d = f.exits<A>(full);
  constexpr bool backward = std::is_same_v<typename A::Firing, BWDFiring>;
  // A distribution from ON on level 0, or values on every level.
  std::vector<double> x0(n, 0.0);
  if (backward)
    x0[f.states[0][0] > 0 ? 0 : 1] = 1;
  else
    for (uint64_t i = 0; i < n; ++i) x0[i] = 0.1 + 0.11 * static_cast<double>(i);
  for (double T : {0.5, 2.0}) {
    const std::vector<double> want = f.dense<A>(x0, T, full);
    std::vector<double> first;
    for (uint32_t threads : {1u, 2u, 4u, 7u}) {
      SCOPED_TRACE(std::string(name) + " T " + std::to_string(T) + " threads " + std::to_string(threads));
      const Run got = solveFrom<Solver>(*f.model, x0, d.size(), T, threads);
      ASSERT_EQ(got.result.size(), n);
      for (uint64_t i = 0; i < n; ++i) EXPECT_NEAR(got.result[i], want[i], 1e-6) << i;
      // The exit rates are back after the solve.
      for (uint64_t i = 0; i < d.size(); ++i) EXPECT_NEAR(got.diag[i], d[i], 1e-12) << i;
      std::ostringstream lambda;
      lambda << "lambda:\t" << std::fixed << 1.02 * *std::max_element(d.begin(), d.end()) * T << "\n";
      EXPECT_NE(got.out.find(lambda.str()), std::string::npos) << got.out;
      if (threads == 1) {
        first = got.result;
      } else if (std::is_same_v<typename A::Partition, DistributionPolicyStepsLexicographic>) {
        EXPECT_EQ(got.result, first);
      } else {
        for (uint64_t i = 0; i < n; ++i) EXPECT_NEAR(got.result[i], first[i], 1e-12) << i;
      }
      const auto& multi = ExtractionMULTI::getInstance();
      EXPECT_EQ(multi.copyCount, 1u);
      EXPECT_FALSE(multi.thresholdSet);
      EXPECT_EQ(multi.statesPerCopy, 0u);
    }
  }
}

TEST_F(TransientMulti, EveryInstanceIsTheDenseExponentialOfTheLevelExpandedChain) {
  ASSERT_EQ(model->levels, kLevels);
  ASSERT_EQ(S(), 2u);
  checkInstance<C07, TransientSolverM<C07, Detection>>(*this, "C07", false);
  // In place: the exit-rate run's caches, rescaled.
  checkInstance<C27, TransientSolverM<C27, Detection>>(*this, "C27", false);
  checkInstance<C24, TransientSolverMultiFullDiag<C24, Detection>>(*this, "C24", true);
  checkInstance<C25, TransientSolverMultiFullDiag<C25, Detection>>(*this, "C25", true);
}

// The level layout for the solver's life, whatever an earlier solver left.
TEST_F(TransientMulti, TheConstructorPublishesTheLevelsAndTheEndDropsThem) {
  auto& multi = ExtractionMULTI::getInstance();
  multi.reset();
  Bundle bundle(kLevels * S());
  for (int round = 0; round < 2; ++round) {
    {
      TransientSolverM<C07, Detection> solver(model.get(), false, 300, bundle.vectors);
      EXPECT_EQ(solver.getLevels(), kLevels);
      EXPECT_EQ(multi.copyCount, kLevels);
      EXPECT_EQ(multi.boundCopy, model->lowerLevel);
      EXPECT_EQ(multi.statesPerCopy, S());
      EXPECT_TRUE(multi.thresholdSet);
      EXPECT_EQ(multi.transitionThreshold, model->levelTransitions.front());
      EXPECT_EQ(solver.getEngine().threads(), 256u);
      EXPECT_FALSE(solver.checkEngineSupport());
    }
    EXPECT_EQ(multi.copyCount, 1u);
    EXPECT_FALSE(multi.thresholdSet);
  }
  options.solver.sparse.setValue(true);
  const auto refuse = [&] {
    TransientSolverM<C07, Detection> solver(model.get(), false, 1, bundle.vectors);
    solver.checkEngineSupport();
  };
  EXPECT_EXIT(refuse(), testing::ExitedWithCode(1), "The chosen transient solver does not support the sparse engine!");
  // solve asks before its first product.
  const auto solve = [&] {
    TransientSolverM<C07, Detection> solver(model.get(), false, 1, bundle.vectors);
    vesk::idd::Idd all = model->getReachableStates();
    solver.setTrivialStates(all);
    solver.solve(1.0);
  };
  EXPECT_EXIT(solve(), testing::ExitedWithCode(1), "^The chosen transient solver does not support the sparse engine!$");
}

// The exit-rate vectors: S entries from the base, L x S from the full one.
TEST_F(TransientMulti, FullExitRatesCoverEveryLevel) {
  const uint64_t n = kLevels * S();
  for (bool full : {false, true}) {
    SCOPED_TRACE(full ? "full" : "per state");
    ProbVector d(full ? n : S(), true);
    d = -1.0;
    Bundle bundle(n);
    bundle.vectors.diag = &d;
    testing::internal::CaptureStdout();
    std::vector<double> got;
    {
      vesk::idd::Idd none;
      if (full) {
        TransientSolverMultiFullDiag<C24, Detection> solver(model.get(), false, 1, bundle.vectors);
        solver.setAbsorbingStates(none);
      } else {
        TransientSolverM<C07, Detection> solver(model.get(), false, 1, bundle.vectors);
        solver.setAbsorbingStates(none);
      }
    }
    testing::internal::GetCapturedStdout();
    const std::vector<double> want = full ? exits<C24>(true) : exits<C07>(false);
    ASSERT_EQ(d.getSize(), want.size());
    for (uint64_t i = 0; i < want.size(); ++i) EXPECT_NEAR(d[i], want[i], 1e-12) << i;
  }
}

// The start vector's levels after the state-set calls, by presetInitial.
TEST_F(TransientMulti, StartLevelsFollowLevelZeroUnlessPreset) {
  const uint64_t n = kLevels * S();
  const uint64_t on = states[0][0] > 0 ? 0 : 1;
  const uint64_t off = 1 - on;
  vesk::idd::Idd onStates = kit.dd({states[on]});
  vesk::idd::Idd offStates = kit.dd({states[off]});
  struct Case {
    const char* name;
    bool preset;
    bool trivial;  // setTrivialStates(ON), else setZeroStates(nonZero = ON)
    std::vector<double> want;
  };
  // The caller's start: 5 on OFF of level 0, 7 + entry elsewhere.
  std::vector<double> given(n);
  for (uint64_t i = 0; i < n; ++i) given[i] = 7 + i;
  given[off] = 5;
  const auto level0 = [&](double onValue, double offValue) {
    std::vector<double> v(n);
    for (uint64_t l = 0; l < kLevels; ++l) {
      v[l * S() + on] = onValue;
      v[l * S() + off] = offValue;
    }
    return v;
  };
  std::vector<double> presetZero = given;
  for (uint64_t l = 0; l < kLevels; ++l) presetZero[l * S() + off] = 0;
  const Case cases[] = {
      {"trivial", false, true, level0(1, 5)},
      {"trivial, preset", true, true, given},
      {"zero", false, false, level0(given[on], 0)},
      // Only the entries whose level-0 value is 0 follow.
      {"zero, preset", true, false, presetZero},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bundle bundle(n);
    for (uint64_t i = 0; i < n; ++i) bundle.x[i] = given[i];
    {
      TransientSolverM<C07, Detection> solver(model.get(), c.preset, 1, bundle.vectors);
      testing::internal::CaptureStdout();
      if (c.trivial)
        solver.setTrivialStates(onStates);
      else
        solver.setZeroStates(onStates);
      EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
    EXPECT_EQ(values(bundle.x), c.want);
  }
  (void)offStates;
}

// The level observers fold the levels: the files hold the folded dense
// distribution at 0 and t.
TEST_F(TransientMulti, LevelObserversWriteTheFoldedDistribution) {
  const uint64_t n = kLevels * S();
  const uint64_t on = states[0][0] > 0 ? 0 : 1;
  std::vector<double> x0(n, 0.0);
  x0[on] = 1;
  const double T = 1.5;
  const std::vector<double> want = dense<C07>(x0, T, false);
  double onAtT = 0, totalAtT = 0;
  for (uint64_t l = 0; l < kLevels; ++l) {
    onAtT += want[l * S() + on];
    totalAtT += want[l * S()] + want[l * S() + 1];
  }
  const TempDir dir;
  for (bool single : {false, true}) {
    SCOPED_TRACE(single ? "single file" : "one file per name");
    Bundle bundle(n);
    ProbVector d(S(), true);
    bundle.vectors.diag = &d;
    testing::internal::CaptureStdout();
    {
      TransientSolverM<C07, Detection> solver(model.get(), true, 1, bundle.vectors);
      vesk::idd::Idd none;
      solver.setAbsorbingStates(none);
      for (uint64_t i = 0; i < n; ++i) bundle.x[i] = x0[i];
      solver.observeDistribution({"up"}, dir.file("B"), false, 0);
      solver.observeExpectation({"up", "r"}, dir.file(single ? "S" : "E"), single);
      solver.solve(T);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(out.begin(), out.end(), '_'), single ? 2 : 4) << out;
    const std::string csv = readFile(dir.file(single ? "S.csv" : "E_exp_up.csv"));
    std::istringstream lines(csv);
    std::string header, first, last;
    std::getline(lines, header);
    std::getline(lines, first);
    std::getline(lines, last);
    EXPECT_EQ(header, single ? "token,\"up\",\"r\"" : "token,\"up\"");
    EXPECT_EQ(first, single ? "0,1,2" : "0,1");
    double t = 0, e = 0, er = 0;
    char comma;
    std::istringstream row(last);
    row >> t >> comma >> e;
    EXPECT_EQ(t, T);
    EXPECT_NEAR(e, onAtT, 1e-5);
    if (single) {
      row >> comma >> er;
      EXPECT_NEAR(er, 2 * onAtT, 1e-5);
    }
  }
  // Reward 0 (OFF) and 1 (ON) at 0 and at T; the mass that leaked out of
  // the top level is missing.
  std::istringstream dat(readFile(dir.file("B_dist_up.dat")));
  std::vector<std::vector<double>> rows;
  for (std::string line; std::getline(dat, line);) {
    if (line.empty()) continue;
    std::istringstream fields(line);
    std::vector<double> r(3);
    fields >> r[0] >> r[1] >> r[2];
    rows.push_back(r);
  }
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(rows[1], (std::vector<double>{0, 1, 1}));
  EXPECT_NEAR(rows[2][2], totalAtT - onAtT, 1e-5);
  EXPECT_NEAR(rows[3][2], onAtT, 1e-5);
  EXPECT_LT(totalAtT, 1 - 1e-3);
}

// kGspn's choice between immediate transitions on a vanishing state: no
// level may keep mass on it, and the accumulated-reward distribution is that
// of the pure chain with the choice folded into the rates.
const char* const kFolded = R"(spn [folded] {
places: p0 = 1; p2 = 0; p3 = 0;
transitions:
  a : [p0 >= 1] : [p0 - 1] & [p2 + 1] : 1 / 3;
  b : [p0 >= 1] : [p0 - 1] & [p3 + 1] : 2 / 3;
  t2 : [p2 >= 1] : [p2 - 1] & [p0 + 1] : 1;
  t3 : [p3 >= 1] : [p3 - 1] & [p0 + 1] : 1;
})";

struct Performability {
  // P(reward accumulated up to T stays below y) per marking without the
  // vanishing ones, whose entries must be 0 on every level.
  std::map<Marking, double> below;
  double total = 0;
};

Performability performability(const char* andl, const char* reward, double T, double y, uint32_t steps) {
  ExtractionMULTI::getInstance().reset();
  ChainKit kit(andl);
  TransientOptions options(kit.options);
  testing::internal::CaptureStdout();
  auto chain = stochasticChain(kit);
  chain->addRewards(readRewards(kit, std::string("rewards [r] { ") + reward + " ; }\n"));
  FiniteMarkovRewardModel model(*chain, chain->rewardStructures.at("r"), y, steps, 0.0);
  const std::vector<Marking> states = markingsByIndex(model);
  const uint64_t S = states.size();
  const uint64_t n = model.levels * S;
  Bundle bundle(n);
  ProbVector d(S, true);
  bundle.vectors.diag = &d;
  {
    TransientSolverM<C07, Detection> solver(&model, false, 1, bundle.vectors);
    vesk::idd::Idd none;
    solver.setAbsorbingStates(none);
    bundle.x = 0.0;
    assignStates(model, model.initialStates, bundle.x, 1.0);
    solver.solve(T);
  }
  testing::internal::GetCapturedStdout();
  Performability p;
  for (uint64_t s = 0; s < S; ++s) {
    double v = 0;
    for (uint64_t l = 0; l < model.levels; ++l) {
      if (kit.vanishing(states[s])) {
        EXPECT_EQ(bundle.r[l * S + s], 0) << "vanishing entry on level " << l;
      } else if (l < steps) {
        v += bundle.r[l * S + s];
      }
    }
    if (kit.vanishing(states[s])) continue;
    p.below[states[s]] = v;
    p.total += v;
  }
  MVE::diag = nullptr;
  return p;
}

TEST(TransientMultiVanishing, AChoiceFoldedIntoRatesGivesTheSamePerformability) {
  const Performability fork = performability(kGspn, "p0 >= 1 : 1", 2, 1, 20);
  const Performability folded = performability(kFolded, "p0 >= 1 : 1", 2, 1, 20);
  // The folded net lacks p1 and p4.
  std::map<Marking, double> forkFolded;
  for (const auto& [m, v] : fork.below) forkFolded[{m[0], m[2], m[3]}] = v;
  ASSERT_EQ(forkFolded.size(), folded.below.size());
  for (const auto& [m, v] : folded.below) EXPECT_NEAR(forkFolded.at(m), v, 1e-6) << testing::PrintToString(m);
  EXPECT_NEAR(fork.total, folded.total, 1e-6);
  EXPECT_GT(folded.total, 0.1);
  EXPECT_LT(folded.total, 1);
  ExtractionMULTI::getInstance().reset();
}

// From a vanishing start, the immediate firings resolve before the first
// term: the start is the tangible markings it ends in, each on level 0,
// and no vanishing marking keeps mass on any level. The oracle is the
// tangible chain written out by hand, expanded to the levels below the
// bound (level l to l + 1 at reward / width; leaving the last one is
// reaching the bound) and taken through the dense exponential.
struct HandChain {
  const char* name;
  const char* andl;
  const char* reward;
  // Per tangible marking: its start probability and its reward.
  std::vector<Marking> markings;
  std::vector<double> start, rewards;
  // (from, to, rate) between tangible markings.
  std::vector<std::tuple<size_t, size_t, double>> moves;
  double t, y;
  uint32_t steps;
};

std::map<Marking, double> levelOracle(const HandChain& c) {
  const size_t S = c.markings.size();
  const size_t n = S * c.steps;
  const double width = c.y / c.steps;
  Dense g(n, std::vector<double>(n, 0.0));
  for (uint32_t l = 0; l < c.steps; ++l) {
    for (const auto& [from, to, rate] : c.moves) {
      g[l * S + from][l * S + to] += c.t * rate;
      g[l * S + from][l * S + from] -= c.t * rate;
    }
    for (size_t s = 0; s < S; ++s) {
      const double up = c.rewards[s] / width;
      if (l + 1 < c.steps) g[l * S + s][(l + 1) * S + s] += c.t * up;
      g[l * S + s][l * S + s] -= c.t * up;
    }
  }
  const Dense e = exponential(g);
  std::map<Marking, double> below;
  for (const Marking& m : c.markings) below[m] = 0;
  for (size_t from = 0; from < S; ++from)
    for (size_t j = 0; j < n; ++j) below[c.markings[j % S]] += c.start[from] * e[from][j];
  return below;
}

TEST(TransientMultiVanishing, AVanishingStartIsResolvedBeforeTheFirstTerm) {
  const std::vector<HandChain> cases = {
      // v -> w -> dd by immediate firings; dd earns 1 for ever: the level
      // is a Poisson count at rate 2, below 4 by time 1.5 with 13 e^-3.
      {"a chain of two vanishing markings",
       R"(gspn [n25] {
places: v = 1; w = 0; dd = 0;
transitions:
  vw : [v >= 1] : [v - 1] & [w + 1] : ImmediateFiring(1);
  wd : [w >= 1] : [w - 1] & [dd + 1] : ImmediateFiring(2);
})",
       "dd >= 1 : dd",
       {{0, 0, 1}},
       {1},
       {1},
       {},
       1.5,
       2,
       4},
      // Three tangible successors with weights 1, 2, 3 and rewards q = 0, 1, 2.
      {"three tangible successors",
       R"(gspn [fan3] {
places: s = 1; a = 0; b = 0; c = 0; q = 0;
transitions:
  ia : [s >= 1] : [s - 1] & [a + 1] : ImmediateFiring(1);
  ib : [s >= 1] : [s - 1] & [b + 1] & [q + 1] : ImmediateFiring(2);
  ic : [s >= 1] : [s - 1] & [c + 1] & [q + 2] : ImmediateFiring(3);
  ab : [a >= 1] : [a - 1] & [b + 1] & [q + 1] : 2;
  bc : [b >= 1] : [b - 1] & [c + 1] & [q + 1] : 1;
  ca : [c >= 1] : [c - 1] & [a + 1] & [q - 2] : 3;
})",
       "true : q",
       {{0, 1, 0, 0, 0}, {0, 0, 1, 0, 1}, {0, 0, 0, 1, 2}},
       {1.0 / 6, 2.0 / 6, 3.0 / 6},
       {0, 1, 2},
       {{0, 1, 2.0}, {1, 2, 1.0}, {2, 0, 3.0}},
       1,
       2,
       4},
      // Two components entered with 1/4 and 3/4; rewards on a2 and b2.
      {"two components",
       R"(gspn [fork] {
places: p = 1; a = 0; a2 = 0; b = 0; b2 = 0;
transitions:
  ia : [p >= 1] : [p - 1] & [a + 1] : ImmediateFiring(1);
  ib : [p >= 1] : [p - 1] & [b + 1] : ImmediateFiring(3);
  a1 : [a >= 1] : [a - 1] & [a2 + 1] : 1;
  a2t : [a2 >= 1] : [a2 - 1] & [a + 1] : 3;
  b1 : [b >= 1] : [b - 1] & [b2 + 1] : 2;
  b2t : [b2 >= 1] : [b2 - 1] & [b + 1] : 2;
})",
       "a2 >= 1 : 1 ; b2 >= 1 : 2",
       {{0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}},
       {0.25, 0, 0.75, 0},
       {0, 1, 0, 2},
       {{0, 1, 1.0}, {1, 0, 3.0}, {2, 3, 2.0}, {3, 2, 2.0}},
       2,
       1.5,
       6},
  };
  for (const HandChain& c : cases) {
    SCOPED_TRACE(c.name);
    const std::map<Marking, double> oracle = levelOracle(c);
    const Performability p = performability(c.andl, c.reward, c.t, c.y, c.steps);
    ASSERT_EQ(p.below.size(), oracle.size());
    for (const auto& [m, v] : oracle) EXPECT_NEAR(p.below.at(m), v, 1e-6) << testing::PrintToString(m);
    ExtractionMULTI::getInstance().reset();
  }
  // The value the issue quotes for the first.
  EXPECT_NEAR(levelOracle(cases[0]).at({0, 0, 1}), 13 * std::exp(-3.0), 1e-9);
}

// A single decay at rate 1 earning 1 while undecayed: with s steps of
// width y / s the level is a Poisson count at rate s / y, so
// P(below y at t) = int_0^t e^-u Q(s, s u / y) du + e^-t Q(s, s t / y),
// Q the regularised upper incomplete gamma function, by Simpson's rule.
TEST(TransientMultiDecay, PerformabilityIsTheIntegralOfTheLevelsErlangTail) {
  const char* const decay = R"(spn [decay] {
places: P1 = 1; P2 = 0;
transitions:
  T : [P1 >= 1] : [P1 - 1] & [P2 + 1] : 1;
})";
  struct Case {
    uint32_t steps;
    double t, y;
    double quoted;  // the value the issue gives, or 0
  };
  for (const Case& c : {Case{100, 2, 1, 0.6302888}, Case{20, 2, 1, 0.6231324}, Case{30, 1.5, 0.8, 0}}) {
    SCOPED_TRACE("steps " + std::to_string(c.steps) + " t " + std::to_string(c.t) + " y " + std::to_string(c.y));
    const double s = c.steps;
    const auto f = [&](double u) { return std::exp(-u) * boost::math::gamma_q(s, s * u / c.y); };
    const int m = 20000;
    const double h = c.t / m;
    double integral = f(0) + f(c.t);
    for (int k = 1; k < m; ++k) integral += (k % 2 ? 4 : 2) * f(k * h);
    const double oracle = integral * h / 3 + std::exp(-c.t) * boost::math::gamma_q(s, s * c.t / c.y);
    if (c.quoted != 0) {
      EXPECT_NEAR(oracle, c.quoted, 1e-7);
    }
    const Performability p = performability(decay, "P1 >= 1 : 1", c.t, c.y, c.steps);
    EXPECT_NEAR(p.total, oracle, 1e-6);
  }
}

}  // namespace
