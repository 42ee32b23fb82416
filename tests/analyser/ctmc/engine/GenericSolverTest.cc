// The engine's loop on small chains whose products are written out here:
// Jacobi steady states, uniformisation steps, linear systems, texts, stop
// rules, interrupts and thread independence.
#include "analyser/ctmc/engine/GenericSolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "analyser/ctmc/ExplicitChain.h"
#include "analyser/ctmc/engine/Configurations.h"

namespace {

using namespace kelvor::ctmc;
using kelvor::test::denseSolve;
using kelvor::test::ExplicitChain;
using kelvor::test::ExplicitJobs;
using kelvor::test::JobLog;
using kelvor::test::Matrix;
using kelvor::test::TestWeights;
using kelvor::test::Vec;

// The four rates differ, and so do the exit rates they give cycle(): 1.5 for p0, 0.5 + 2 = 2.5 for
// p1 and 3 for p2. A mixed-up row or diagonal entry therefore changes the expected numbers.
const double a = 1.5, b = 2, c = 3, d = 0.5;

// p0 -a-> p1 -b-> p2 -c-> p0 and p1 -d-> p0: cycles of length 2 and 3.
Matrix cycle() { return {{0, a, 0}, {d, 0, b}, {c, 0, 0}}; }

// Row sums without the diagonal. An absorbing state gets 0, so a caller that divides by the result
// must deal with such states first.
std::vector<double> exitRates(const Matrix& q) {
  std::vector<double> e(q.size(), 0);
  for (size_t i = 0; i < q.size(); ++i)
    for (size_t j = 0; j < q.size(); ++j)
      if (i != j) e[i] += q[i][j];
  return e;
}

// The vectors of one run; y without storage, as the solvers hand it.
struct Vectors {
  Vec x, y, diag, sum, b;
  explicit Vectors(size_t n) : x(n, true), y(n, false), diag(n, true), sum(n, true), b(n, true) {
    // Tests fill only the entries their run needs and rely on zeros in the rest. y is left out,
    // having no storage to fill.
    x.init(0);
    diag.init(0);
    sum.init(0);
    b.init(0);
  }
  // Returns a copy, so a snapshot taken before a run can be compared with x after it.
  std::vector<double> values() const {
    std::vector<double> v(x.getSize());
    for (size_t i = 0; i < v.size(); ++i) v[i] = x[i];
    return v;
  }
};

// Fixture around GenericSolver: it resets the process-wide state that runs read or change, and
// wraps the long engine call so that a test names only the configuration, the bound and what
// differs from a plain quiet run.
struct Engine : ::testing::Test {
  kelvor::test::EngineOptions options;
  void SetUp() override {
    JobLog::clear();
    PROG_WAS_INTERRUPTED = false;
    setTimeout(0);
  }
  // Puts the real clock back here because a test that stops at a failed ASSERT never reaches its
  // own clean-up, and a frozen clock would leak into later tests.
  void TearDown() override {
    vesk::exc::setClockSource(nullptr);
    PROG_WAS_INTERRUPTED = false;
    setTimeout(0);
  }

  // Returns the number of iterations done. Pass init = false only to continue on a solver that has
  // already run on this chain: it then keeps its partition and caches. The weights w are needed by
  // the transient configurations alone.
  template <class A, class Check = SteadyStateCheck>
  uint64_t solve(GenericSolver& s, Vectors& r, ExplicitChain& chain, uint32_t bound, bool init = true,
                 bool quiet = true, kelvor::mult::WeightGenerator* w = nullptr) {
    // Runs whose texts are not under test keep them off the test's output.
    if (!ownCapture) testing::internal::CaptureStdout();
    const uint64_t n = s.template solve<A, Check, ExplicitJobs>(r.x, r.y, &chain, r.diag, r.sum, r.b, bound, 1, quiet,
                                                                false, w, init, true);
    // Not reached when the run throws, which would leave the capture open.
    if (!ownCapture) testing::internal::GetCapturedStdout();
    return n;
  }
  // Set by tests that read the output themselves or expect an exception. googletest allows one
  // capture of stdout at a time, so a second one started inside solve() would abort the program.
  bool ownCapture = false;
};

// One Jacobi step of the steady state, x' = (1 - w) x + w (x Q)_r / d_r.
std::vector<double> jacobiStep(const Matrix& q, const std::vector<double>& x, double w) {
  const auto e = exitRates(q);
  std::vector<double> out(x.size());
  for (size_t r = 0; r < x.size(); ++r) {
    double s = 0;
    // Reads column r, the flow into r. From x = 1/3 everywhere in cycle(), state 0 receives (0.5 +
    // 3) / 3 = 1.167, and with w = 1 its new value is 1.167 / 1.5 = 0.778.
    for (size_t c2 = 0; c2 < x.size(); ++c2)
      if (c2 != r) s += q[c2][r] * x[c2];
    out[r] = (1 - w) * x[r] + w * s / e[r];
  }
  return out;
}

TEST_F(Engine, JacobiIteratesAreJacobiStepsAndReachTheSteadyState) {
  ExplicitChain chain(cycle());
  const auto e = exitRates(chain.rates);
  // The undamped weight 1 converges here as well, because the cycle lengths 2 and 3 have no common
  // divisor.
  for (double w : {1.0, 0.9}) {
    SCOPED_TRACE(w);
    {
      GenericSolver s(2);
      s.setRelaxation(w);
      Vectors r(3);
      for (int i = 0; i < 3; ++i) r.diag[i] = e[i];
      r.x.init(1.0 / 3);
      std::vector<double> ref = r.values();
      // Runs of one iteration each expose every iterate. Only the first prepares the solver; the
      // others go on from the x left behind.
      for (int k = 0; k < 25; ++k) {
        ASSERT_EQ(solve<C09>(s, r, chain, 1, k == 0), 1u);
        ref = jacobiStep(chain.rates, ref, w);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.x[i], ref[i], 1e-12 * std::fabs(ref[i])) << k;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(r.y[i], 0);  // y is empty between iterations
      }
      // Now the run is left to stop by itself: a count below the bound shows that the convergence
      // test ended it.
      const uint64_t n = solve<C09>(s, r, chain, 5000, false);
      EXPECT_LT(n, 5000u);
      // From the balance equations with state 0 set to 1: state 1 is 1.5 / 2.5 = 0.6 and state 2
      // is 2 * 0.6 / 3 = 0.4, which normalises to 0.5, 0.3 and 0.2.
      const double pi[3] = {1, a / (b + d), a * b / (c * (b + d))};
      // Jacobi steps do not keep the sum of x: the first undamped step from 1/3 gives 0.778 + 0.2
      // + 0.222 = 1.2. Both sides are normalised before they are compared.
      const double zs = r.x[0] + r.x[1] + r.x[2];
      const double zp = pi[0] + pi[1] + pi[2];
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.x[i] / zs, pi[i] / zp, 1e-6);
    }
  }
}

TEST_F(Engine, ResultsDoNotDependOnTheThreadCount) {
  ExplicitChain chain({{0, 1, 0, 0, 2}, {1, 0, 3, 0, 0}, {0, 1, 0, 2, 0}, {0, 0, 4, 0, 1}, {2, 0, 0, 1, 0}});
  const auto e = exitRates(chain.rates);
  std::vector<double> first;
  // Eight threads are more than the five states, so some threads have little or nothing to do.
  for (uint32_t n : {1u, 2u, 4u, 8u}) {
    GenericSolver s(n);
    Vectors r(5);
    for (int i = 0; i < 5; ++i) r.diag[i] = e[i];
    r.x.init(0.2);
    solve<C09>(s, r, chain, 40);
    // The run with one thread is the reference. The others must equal it exactly, without a
    // tolerance, so the way the work is split may not even change the rounding.
    if (first.empty())
      first = r.values();
    else
      EXPECT_EQ(r.values(), first) << n;
  }
}

// Undamped, (1, 0) goes to (0, 1/3) and back to (1, 0) for ever, so the run uses up its bound.
// With w = 0.9 the oscillating part shrinks by the factor 0.1 - 0.9 = -0.8 per step and the run
// converges to 3/4 and 1/4.
TEST_F(Engine, UndampedJacobiOscillatesOnAPeriodicChain) {
  ExplicitChain chain({{0, 1}, {3, 0}});  // on/off with different rates
  for (double w : {1.0, 0.9}) {
    GenericSolver s(2);
    s.setRelaxation(w);
    Vectors r(2);
    r.diag[0] = 1;
    r.diag[1] = 3;
    r.x[0] = 1;
    r.x[1] = 0;
    const uint64_t n = solve<C09>(s, r, chain, 300);
    if (w == 1) {
      EXPECT_EQ(n, 300u);
    } else {
      EXPECT_LT(n, 300u);
      EXPECT_NEAR(r.x[0] / (r.x[0] + r.x[1]), 0.75, 1e-6);
    }
  }
}

// The two-state availability: up (0) -l-> down (1) -m-> up.
// q above the largest exit rate, so that no single step is the steady state.
const double lambda = 1, mu = 2, t = 0.7, q = 4;

// Only the moves are entries here, 0.25 and 0.5; the probabilities of staying, 0.75 and 0.5, go
// into the diag vector of the run.
Matrix uniformised() { return {{0, lambda / q}, {mu / q, 0}}; }

TEST_F(Engine, TransientAndCumulativeAvailability) {
  // The solution of up' = -lambda up + mu (1 - up) with up(0) = 1, here 2/3 + exp(-2.1) / 3 =
  // 0.7075. The uptime below is its integral from 0 to t, about 0.5642.
  const double avail = mu / (lambda + mu) + lambda / (lambda + mu) * std::exp(-(lambda + mu) * t);
  const double uptime = mu * t / (lambda + mu) + lambda * (1 - std::exp(-(lambda + mu) * t)) / std::pow(lambda + mu, 2);
  ExplicitChain chain(uniformised());
  struct Case {
    const char* name;
    // The configuration is a template argument, so each row of the table wraps its own
    // instantiation in a function of one common type.
    std::function<uint64_t(Engine&, GenericSolver&, Vectors&, ExplicitChain&, TestWeights&)> run;
    bool cumulative;
    double expect;
  };
  // Far beyond the mean q * t = 2.8 of the Poisson weights, so what is cut off does not show at a
  // tolerance of 1e-9.
  const uint32_t steps = 60;
  const std::vector<Case> cases = {
      {"C08 distribution",
       [](Engine& e, GenericSolver& s, Vectors& r, ExplicitChain& ch, TestWeights& w) {
         return e.solve<C08>(s, r, ch, steps, true, true, &w);
       },
       false, avail},
      {"C19 values",
       [](Engine& e, GenericSolver& s, Vectors& r, ExplicitChain& ch, TestWeights& w) {
         return e.solve<C19>(s, r, ch, steps, true, true, &w);
       },
       false, avail},
      {"C28 cumulative",
       [](Engine& e, GenericSolver& s, Vectors& r, ExplicitChain& ch, TestWeights& w) {
         return e.solve<C28, NoDetectionCheck>(s, r, ch, steps, true, true, &w);
       },
       true, uptime},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (uint32_t n : {1u, 2u}) {
      // One weight more than there are steps, since the initial vector takes w[0].
      TestWeights w(q * t, steps + 1, 0, q, c.cumulative);
      GenericSolver s(n);
      Vectors r(2);
      r.diag[0] = 1 - lambda / q;
      r.diag[1] = 1 - mu / q;
      // Entry 0 after k products from (1, 0) is entry (0, 0) of the k-th matrix power, whether the
      // products go by rows or by columns. One start vector and one expected availability thus
      // serve both C08 and C19.
      r.x[0] = 1;
      r.x[1] = 0;
      // Step 0 belongs to the initial vector; the caller weighs it.
      r.sum[0] = w[0] * r.x[0];
      r.sum[1] = w[0] * r.x[1];
      const uint64_t it = c.run(*this, s, r, chain, w);
      if (c.cumulative) {
        EXPECT_EQ(it, steps);  // no convergence test
      } else {
        EXPECT_LT(it, steps);
        // After convergence the weight left over goes to the last iterate.
        double used = 0;
        // Runs up to and including it: the initial vector and it iterates have been weighed. Since
        // later iterates would equal the last one, it can stand in for all of them, provided the
        // weights sum to 1, as they do in the cases that are not cumulative.
        for (uint32_t k = 0; k <= it; ++k) used += w[k];
        r.sum[0] += (1 - used) * r.x[0];
      }
      EXPECT_NEAR(r.sum[0], c.expect, 1e-9);
    }
  }
}

TEST_F(Engine, JacobiLinearSystemMatchesADenseSolve) {
  // 0 and 1 move on; 2 (goal) and 3 (failure) are absorbing.
  ExplicitChain chain({{0, 2, 0, 1}, {1, 0, 3, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
  const auto e = exitRates(chain.rates);
  // A negative right-hand side must not pass the test at once.
  for (double goal : {1.0, -1.0}) {
    SCOPED_TRACE(goal);
    GenericSolver s(2);
    Vectors r(4);
    Matrix m(4, std::vector<double>(4, 0));
    std::vector<double> rhs(4, 0);
    rhs[2] = goal;
    for (int i = 0; i < 4; ++i) {
      // The reciprocal of the exit rate, with 0 for the absorbing states. Their rows of m then
      // shrink to the unit row, which pins x[2] to goal and x[3] to 0.
      r.diag[i] = e[i] == 0 ? 0 : 1 / e[i];
      r.b[i] = rhs[i];
      m[i][i] = 1;
      for (int j = 0; j < 4; ++j)
        if (i != j) m[i][j] -= chain.rates[i][j] * r.diag[i];
    }
    // The engine reads the diagonal through this shared pointer. It must be set before the run and
    // is cleared before r goes out of scope, as it would dangle otherwise.
    MVE::diag = &r.diag;
    const uint64_t n = solve<C10>(s, r, chain, 1000);
    EXPECT_LT(n, 1000u);
    EXPECT_GT(n, 5u);
    const auto ref = denseSolve(m, rhs);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(r.x[i], ref[i], 1e-5) << i;
    // By hand: x0 = 2/3 x1 and x1 = 1/4 x0 + 3/4 goal, so 5/6 x0 = 1/2 goal and x0 = 0.6 goal. The
    // third of state 0's rate that leads to failure adds nothing.
    EXPECT_NEAR(r.x[0], 0.6 * goal, 1e-5);
    MVE::diag = nullptr;
  }
}

TEST_F(Engine, ExitRatesAndPlainProducts) {
  ExplicitChain chain(cycle());
  const auto e = exitRates(chain.rates);
  // C02: one product whatever the bound, the row sums in y.
  for (uint32_t bound : {1u, 7u, 0u}) {
    GenericSolver s(3);
    // The result stays in y, which therefore has storage here, while x is a single entry. The
    // fixture's solve() always hands over r.x and r.y, so the engine is called directly.
    Vec one(1, true);
    Vectors r(3);
    Vec y(3, true);
    y.init(0);
    // The inner parentheses keep the macro from splitting its argument at the commas of the
    // template list.
    EXPECT_EQ((s.solve<C02, SteadyStateCheck, ExplicitJobs>(one, y, &chain, r.diag, r.sum, r.b, bound, 1, true, false,
                                                            nullptr, true, true)),
              1u);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(y[i], e[i]);
  }
  // C05: runs its bound; x = Q^k x.
  GenericSolver s(2);
  Vectors r(3);
  r.x.init(1);
  EXPECT_EQ(solve<C05>(s, r, chain, 2), 2u);
  // The reference leaves out the diagonal: (1, 1, 1) becomes (1.5, 2.5, 3) and then (3.75, 6.75,
  // 4.5).
  std::vector<double> ref = {1, 1, 1};
  for (int k = 0; k < 2; ++k) {
    std::vector<double> next(3, 0);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        if (i != j) next[i] += chain.rates[i][j] * ref[j];
    ref = next;
  }
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(r.x[i], ref[i]);
}

TEST_F(Engine, BoundsOfOneAndNone) {
  ownCapture = true;
  ExplicitChain chain(cycle());
  const auto e = exitRates(chain.rates);
  testing::internal::CaptureStdout();
  {
    GenericSolver s(2);
    Vectors r(3);
    for (int i = 0; i < 3; ++i) r.diag[i] = e[i];
    r.x.init(1);
    EXPECT_EQ(solve<C09>(s, r, chain, 1), 1u);
    // One job object per thread.
    EXPECT_EQ(JobLog::made, 2);
    options.maxIterations.setValue(0);
    const auto before = r.values();
    // Not quiet, so that any progress line would be printed and found below.
    EXPECT_EQ(solve<C09>(s, r, chain, 0, false, false), 0u);
    EXPECT_EQ(r.values(), before);
  }
  const std::string out = testing::internal::GetCapturedStdout();
  // The run without iterations prints the start line and no progress.
  const std::string second = out.substr(out.rfind("Starting numerical"));
  EXPECT_EQ(second.find("Progress"), std::string::npos) << second;
  EXPECT_NE(second.find("Iterations  0\n"), std::string::npos) << second;
}

TEST_F(Engine, GatheringRangesAreEvenAndStayInsideTheVector) {
  using Ranges = std::vector<std::pair<uint64_t, uint64_t>>;
  struct Case {
    size_t len;
    uint32_t threads;
    // Half-open, one per thread. Five entries over four threads go in steps of 2 and are cut at
    // the length, which leaves [4, 5) for the third thread and nothing for the fourth. Three
    // entries over four threads all fall to the last.
    Ranges ranges;
  };
  const std::vector<Case> cases = {
      {3, 4, {{0, 0}, {0, 0}, {0, 0}, {0, 3}}},
      {5, 4, {{0, 2}, {2, 4}, {4, 5}, {5, 5}}},
      {8, 2, {{0, 4}, {4, 8}}},
      {7, 1, {{0, 7}}},
  };
  for (const Case& c : cases) {
    Matrix m(c.len, std::vector<double>(c.len, 0));
    // A ring: each state has one exit of rate 1, which matches the diagonal of 1 set below.
    for (size_t i = 0; i < c.len; ++i) m[i][(i + 1) % c.len] = 1;
    ExplicitChain chain(m);
    GenericSolver s(c.threads);
    Vectors r(c.len);
    r.diag.init(1);
    r.x.init(1);
    solve<C09>(s, r, chain, 1);
    EXPECT_EQ(s.gatheringRanges(), c.ranges) << c.len << " " << c.threads;
  }
}

TEST_F(Engine, LexicographicBlocksAndReuseOfThePartition) {
  ownCapture = true;
  ExplicitChain chain(Matrix(10, std::vector<double>(10, 1)));
  testing::internal::CaptureStdout();
  GenericSolver s(3);
  Vectors r(10);
  // Each state has nine other states to go to, at rate 1 each.
  r.diag.init(9);
  r.x.init(1);
  solve<C09>(s, r, chain, 1, true);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("\nCreating a simple lexicographic partition with size 3\n\n"), std::string::npos) << out;
  ASSERT_EQ(s.partition().size(), 1u);
  const auto& phase = s.partition()[0];
  ASSERT_EQ(phase.size(), 3u);
  // 10 / 3 gives 3 rows per block, and the last block also takes the remaining one.
  const std::vector<std::vector<uint64_t>> rows = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8, 9}};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(phase[k].firstStateIndex, 3 * k);
    EXPECT_EQ(chain.rows(phase[k]), rows[k]);
  }
  EXPECT_EQ(JobLog::built, 3);
  // Without init: the same blocks, no cache built.
  const vesk::idd::Idd firstBlock = phase[0].states;
  testing::internal::CaptureStdout();
  solve<C09>(s, r, chain, 1, false);
  const std::string again = testing::internal::GetCapturedStdout();
  EXPECT_EQ(again.find("Creating a simple lexicographic partition"), std::string::npos);
  EXPECT_EQ(JobLog::built, 3);
  // Jobs are made anew in each run, 3 + 3, whereas the count of built caches stays at 3.
  EXPECT_EQ(JobLog::made, 6);
  EXPECT_TRUE(vesk::idd::equal(s.partition()[0][0].states, firstBlock));
  // One thread: one block over every state.
  testing::internal::CaptureStdout();
  {
    GenericSolver one(1);
    solve<C09>(one, r, chain, 1);
    ASSERT_EQ(one.partition().size(), 1u);
    ASSERT_EQ(one.partition()[0].size(), 1u);
    EXPECT_EQ(chain.rows(one.partition()[0][0]).size(), 10u);
  }
  testing::internal::GetCapturedStdout();
}

TEST_F(Engine, TextsOfALoudRun) {
  ownCapture = true;
  // With the fake clock standing still every duration prints as 0, so the texts can be compared
  // whole.
  vesk::exc::setClockSource(&kelvor::test::fakeClock);
  ExplicitChain chain(cycle());
  const auto e = exitRates(chain.rates);
  Vectors r(3);
  for (int i = 0; i < 3; ++i) r.diag[i] = e[i];
  r.x.init(1);
  testing::internal::CaptureStdout();
  { GenericSolver idle(2); }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n");
  for (uint32_t bound : {3u, 1u}) {
    testing::internal::CaptureStdout();
    {
      // The inner scope destroys the solver before the capture is read, so that whatever it prints
      // at its end is part of the text.
      GenericSolver s(4);
      solve<C09>(s, r, chain, bound, true, false);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    // Cuts off the partition's text, which comes before the start line.
    const std::string tail = out.substr(out.find("Starting numerical"));
    const std::string stats = "Time statistics for 1 runs\nIterations: \t\t" + std::to_string(bound) +
                              "\nTime: \t\t\t0 secs\nTime/iteration: \t0 secs\nTime for ssd: \t\t0 secs\n"
                              "Initializations: \t1\nTime: \t\t\t0 secs\nTime/init: \t\t0 secs\n\n";
    // The percentages before this text are cut to whole numbers: 1/3 prints as 33 and 2/3 as 66.
    const std::string line = "% | Time :   passed 0s  estimated 0s ";
    if (bound == 3) {
      EXPECT_EQ(tail,
                "Starting numerical computation (Jacobi method, 4 Threads) ...\n"
                "\r\tProgress: 33" +
                    line + "\r\tProgress: 66" + line + "\r\tProgress: 100" + line +
                    "Iterations  3\n"
                    "\nEffective iteration time(secs): 0\n\nTime per iteration (secs): 0\n"
                    "\nTotal iteration time(secs) : 0\n" +
                    stats);
    } else {
      // One iteration: no time report.
      EXPECT_EQ(tail, "Starting numerical computation (Jacobi method, 4 Threads) ...\n\r\tProgress: 100" + line +
                          "Iterations  1\n" + stats);
    }
  }
  // Quiet: the start line alone.
  testing::internal::CaptureStdout();
  {
    GenericSolver s(4);
    solve<C09>(s, r, chain, 3, true, true);
  }
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.substr(out.find("Starting numerical")),
            "Starting numerical computation (Jacobi method, 4 Threads) ...\nTime statistics for 1 runs\n"
            "Iterations: \t\t3\nTime: \t\t\t0 secs\nTime/iteration: \t0 secs\nTime for ssd: \t\t0 secs\n"
            "Initializations: \t1\nTime: \t\t\t0 secs\nTime/init: \t\t0 secs\n\n");
}

TEST_F(Engine, InterruptsAndTheRunTimeLimit) {
  ownCapture = true;  // the runs under test leave by exception
  ExplicitChain chain(cycle());
  const auto e = exitRates(chain.rates);
  Vectors r(3);
  for (int i = 0; i < 3; ++i) r.diag[i] = e[i];
  r.x.init(1);
  {
    GenericSolver s(2);
    PROG_WAS_INTERRUPTED = true;
    try {
      solve<C09>(s, r, chain, 10);
      ADD_FAILURE() << "no interrupt";
    } catch (const vesk::exc::InterruptExc& x) {
      EXPECT_EQ(x.getMsg(), "caught CTRL-C");
    }
    // The flag was up before the run began, so it has to end before the first product.
    EXPECT_EQ(JobLog::performed, 0);
    PROG_WAS_INTERRUPTED = false;
    // Raised during the one product of a run that converges at once: the
    // head of the next iteration still ends it by exception.
    Vec one(1, true);
    Vec y(3, true);
    y.init(0);
    JobLog::interruptAt = -1;
    EXPECT_THROW((s.solve<C02, SteadyStateCheck, ExplicitJobs>(one, y, &chain, r.diag, r.sum, r.b, 5, 1, true, false,
                                                               nullptr, true, true)),
                 vesk::exc::InterruptExc);
    // Left up, the flag would end the next run with InterruptExc before the time limit could show.
    PROG_WAS_INTERRUPTED = false;
    JobLog::interruptAt = 0;
    vesk::exc::setClockSource(&kelvor::test::fakeClock);
    kelvor::test::fakeNow() = 0;
    setTimeout(1);
    // The clock jumps past the limit, which was set at time 0. The message names the limit of 1
    // second, not the time that has passed.
    kelvor::test::fakeNow() = 3'000'000'000;
    try {
      solve<C09>(s, r, chain, 10);
      ADD_FAILURE() << "no timeout";
    } catch (const vesk::exc::TimeoutExc& x) {
      EXPECT_EQ(x.getMsg(), "after 1 sec");
    }
    setTimeout(0);
  }
}

TEST_F(Engine, InterruptDuringAProductEndsTheRun) {
  // The default style only forks, which is unreliable in a process that has had threads; this one
  // starts the test program afresh for the child.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // An interrupt inside a product ends the whole process with code 1 instead of throwing to the
  // caller, so it needs a child process. The settings made in the child, such as interruptAt, do
  // not reach the other tests.
  EXPECT_EXIT(
      {
        ExplicitChain chain(cycle());
        GenericSolver s(2);
        Vectors r(3);
        r.diag.init(1);
        r.x.init(1);
        JobLog::interruptAt = 2;
        solve<C09>(s, r, chain, 10);
      },
      ::testing::ExitedWithCode(1), "caught CTRL-C");
}

}  // namespace
