// Random small chains against an explicit solution: the steady state, S=?,
// P=? [ F ], P=? [ G ] and R{"time"}=? [ F ] under every linear solver, the
// sparse engine and two threads, on the chain's own instance and on the
// net's interface. The nets are one place p (the state, 3 to 60 of them)
// and a constant place k; a transition leaves one value of p for another
// at a positive rate, at a rate that is 0 there, or loops on k; some values
// have no transition at all. The oracle solves the chain of positive rates
// between different markings by Gaussian elimination: the bottom classes,
// their local steady states, the probabilities of ending in each, the reach
// probabilities and the expected times.
//
// KELVOR_RANDOM_CHAINS sets the number of nets (the sweep by hand: 1000).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/csl/checker/CslCheckerNets.h"
#include "analyser/ctmc/DenseSolve.h"

namespace {

using namespace kelvor::test;

const double inf = std::numeric_limits<double>::infinity();

struct Edge {
  uint32_t from, to;
  double rate;  // the rate at from: 0 for the transitions whose rate vanishes there
};

struct RandomNet {
  std::string andl;
  uint32_t values = 0;  // p ranges over 0 .. values - 1
  std::vector<Edge> edges;
  uint32_t lo = 0, hi = 0;  // phi: lo <= p <= hi
};

RandomNet makeNet(uint32_t seed) {
  std::mt19937 rng(seed);
  const auto uniform = [&](uint32_t a, uint32_t b) { return std::uniform_int_distribution<uint32_t>(a, b)(rng); };
  const auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
  RandomNet net;
  net.values = uniform(3, 60);
  std::ostringstream t;
  uint32_t k = 0;
  const auto guard = [&](uint32_t i) {
    std::ostringstream g;
    if (i > 0) g << "[p >= " << i << "] & ";
    g << "[p < " << i + 1 << "]";
    return g.str();
  };
  for (uint32_t i = 0; i < net.values; ++i) {
    // About one value in eight has no transition: dead unless some loop or
    // rate-0 transition is enabled there.
    const uint32_t out = chance(0.12) ? 0 : uniform(1, 3);
    for (uint32_t e = 0; e < out; ++e) {
      uint32_t j = uniform(0, net.values - 2);
      if (j >= i) ++j;
      // Rates over five orders of magnitude, a few stiff ones.
      double c = std::pow(10.0, std::uniform_real_distribution<double>(-1.5, 1.5)(rng));
      if (chance(0.05)) c = chance(0.5) ? 1000 : 0.001;
      std::ostringstream rate;
      rate.precision(17);
      double at = c;
      if (chance(0.15)) {
        rate << "(p - " << i << ") * " << c;  // 0 where it is enabled
        at = 0;
      } else if (chance(0.2)) {
        rate << c << " * (p + 1)";
        at = c * (i + 1);
      } else {
        rate << c;
      }
      t << "  t" << k++ << " : " << guard(i) << " : [p " << (j > i ? "+ " : "- ") << (j > i ? j - i : i - j)
        << "] : " << rate.str() << ";\n";
      net.edges.push_back({i, j, at});
    }
    if (chance(0.15))
      t << "  t" << k++ << " : " << guard(i) << " & [k >= 1] : [k - 1] & [k + 1] : " << uniform(1, 5) << ";\n";
  }
  net.andl = "spn [random] {\nplaces: p = 0; k = 1;\ntransitions:\n" + t.str() + "}\n";
  net.lo = uniform(0, net.values - 1);
  net.hi = std::min(net.values - 1, net.lo + uniform(0, 3));
  return net;
}

// The chain of the positive rates over the values the net reaches.
struct Oracle {
  explicit Oracle(const RandomNet& net) : n(net.values), rate(n, std::vector<double>(n, 0.0)) {
    std::vector<std::vector<uint32_t>> next(n);
    for (const Edge& e : net.edges) {
      next[e.from].push_back(e.to);
      rate[e.from][e.to] += e.rate;
    }
    reached.assign(n, false);
    std::vector<uint32_t> todo{0};
    reached[0] = true;
    while (!todo.empty()) {
      const uint32_t i = todo.back();
      todo.pop_back();
      for (uint32_t j : next[i])
        if (!reached[j]) todo.push_back(j), reached[j] = true;
    }
    for (uint32_t i = 0; i < n; ++i) {
      leave.push_back(0);
      for (uint32_t j = 0; j < n; ++j) leave[i] += rate[i][j];
    }
  }

  bool edge(uint32_t i, uint32_t j) const { return rate[i][j] > 0; }
  // Whether some state of target is reached from i along positive rates,
  // through the states of through only when it is given.
  std::vector<bool> reaching(const std::vector<bool>& target, const std::vector<bool>* through = nullptr) const {
    std::vector<bool> r = target;
    for (bool grown = true; grown;) {
      grown = false;
      for (uint32_t i = 0; i < n; ++i)
        for (uint32_t j = 0; !r[i] && (through == nullptr || (*through)[i]) && j < n; ++j)
          if (edge(i, j) && r[j]) r[i] = grown = true;
    }
    return r;
  }
  // x on the unknowns: x_i leave_i - sum_j rate_ij x_j = rhs_i, with the
  // known x_j given.
  std::vector<double> solve(const std::vector<bool>& unknown, std::vector<double> x,
                            const std::vector<double>& rhs) const {
    std::vector<uint32_t> u;
    for (uint32_t i = 0; i < n; ++i)
      if (unknown[i]) u.push_back(i);
    std::vector<std::vector<double>> a(u.size(), std::vector<double>(u.size() + 1, 0.0));
    for (size_t r = 0; r < u.size(); ++r) {
      a[r][r] = leave[u[r]];
      a[r][u.size()] = rhs[u[r]];
      for (uint32_t j = 0; j < n; ++j) {
        if (!edge(u[r], j)) continue;
        if (unknown[j])
          a[r][std::find(u.begin(), u.end(), j) - u.begin()] -= rate[u[r]][j];
        else
          a[r][u.size()] += rate[u[r]][j] * x[j];
      }
    }
    const std::vector<double> s = solveAugmented(a);
    for (size_t r = 0; r < u.size(); ++r) x[u[r]] = s[r];
    return x;
  }
  // P(F target) from every state.
  std::vector<double> finally(const std::vector<bool>& target) const {
    const std::vector<bool> can = reaching(target);
    std::vector<bool> unknown(n);
    std::vector<double> x(n, 0.0);
    for (uint32_t i = 0; i < n; ++i) {
      unknown[i] = can[i] && !target[i];
      if (target[i]) x[i] = 1;
    }
    return solve(unknown, x, std::vector<double>(n, 0.0));
  }
  // The expected time to target: infinite where it may be missed, that is
  // where a state that cannot reach it can be reached before it.
  std::vector<double> time(const std::vector<bool>& target) const {
    const std::vector<bool> can = reaching(target);
    std::vector<bool> missing(n), unknown(n), outside(n);
    for (uint32_t i = 0; i < n; ++i) {
      missing[i] = !can[i];
      outside[i] = !target[i];
    }
    const std::vector<bool> lost = reaching(missing, &outside);
    std::vector<double> x(n, 0.0);
    for (uint32_t i = 0; i < n; ++i) {
      unknown[i] = !target[i] && !lost[i];
      if (lost[i]) x[i] = inf;
    }
    std::vector<double> known = x;
    for (uint32_t i = 0; i < n; ++i)
      if (lost[i]) known[i] = 0;  // never read: no unknown leads to a lost state
    std::vector<double> e = solve(unknown, known, std::vector<double>(n, 1.0));
    for (uint32_t i = 0; i < n; ++i)
      if (lost[i]) e[i] = inf;
    return e;
  }
  // The long-run probability of target from every state, and the
  // distribution from the start.
  void steady(const std::vector<bool>& target, std::vector<double>& perState, std::vector<double>& complete) const {
    perState.assign(n, 0.0);
    complete.assign(n, 0.0);
    std::vector<bool> done(n, false);
    for (uint32_t s = 0; s < n; ++s) {
      if (done[s] || !reached[s]) continue;
      // The class of s is bottom when everything s reaches reaches s.
      std::vector<bool> one(n, false);
      one[s] = true;
      const std::vector<bool> back = reaching(one);
      std::vector<bool> cls(n, false), from(n, false);
      std::vector<uint32_t> todo{s};
      from[s] = true;
      while (!todo.empty()) {
        const uint32_t i = todo.back();
        todo.pop_back();
        for (uint32_t j = 0; j < n; ++j)
          if (edge(i, j) && !from[j]) from[j] = true, todo.push_back(j);
      }
      bool bottom = true;
      for (uint32_t i = 0; i < n; ++i) {
        cls[i] = from[i] && back[i];
        if (from[i] && !back[i]) bottom = false;
      }
      if (!bottom) continue;
      std::vector<uint32_t> members;
      for (uint32_t i = 0; i < n; ++i)
        if (cls[i]) members.push_back(i), done[i] = true;
      // pi Q = 0 on the class, the last equation replaced by sum pi = 1.
      const size_t m = members.size();
      std::vector<std::vector<double>> a(m, std::vector<double>(m + 1, 0.0));
      for (size_t c = 0; c < m; ++c)
        for (size_t r = 0; r < m; ++r) a[c][r] = r == c ? -leave[members[r]] : rate[members[r]][members[c]];
      for (size_t r = 0; r < m; ++r) a[m - 1][r] = 1;
      a[m - 1][m] = 1;
      const std::vector<double> pi = solveAugmented(a);
      double inTarget = 0;
      for (size_t r = 0; r < m; ++r)
        if (target[members[r]]) inTarget += pi[r];
      const std::vector<double> h = finally(cls);
      for (uint32_t i = 0; i < n; ++i) perState[i] += h[i] * inTarget;
      for (size_t r = 0; r < m; ++r) complete[members[r]] = h[0] * pi[r];
    }
  }

  uint32_t n;
  std::vector<std::vector<double>> rate;
  std::vector<double> leave;
  std::vector<bool> reached;
};

bool close(double got, double want) {
  if (std::isinf(want)) return got == want;
  return std::fabs(got - want) <= (std::fabs(want) < 1e-3 ? 1e-9 : 1e-6 * std::fabs(want));
}

struct Road {
  const char* name;
  int solver;  // 0 Jacobi, 1 pseudo Gauss-Seidel, 2 Gauss-Seidel
  bool sparse;
  unsigned threads;
  bool onNet;
};

uint32_t netCount() {
  const char* v = std::getenv("KELVOR_RANDOM_CHAINS");
  return v != nullptr ? static_cast<uint32_t>(std::strtoul(v, nullptr, 10)) : 12;
}

TEST(RandomChains, MeetTheExplicitSolution) {
  const Road roads[] = {
      {"Jacobi", 0, false, 1, true},
      {"pseudo Gauss-Seidel", 1, false, 1, true},
      {"Gauss-Seidel", 2, false, 1, true},
      {"Gauss-Seidel, sparse, on the chain", 2, true, 1, false},
      {"Jacobi, two threads, on the chain", 0, false, 2, false},
  };
  for (uint32_t seed = 1; seed <= netCount(); ++seed) {
    const RandomNet random = makeNet(seed);
    const Oracle oracle(random);
    std::vector<bool> phi(oracle.n, false), notPhi(oracle.n);
    for (uint32_t i = random.lo; i <= random.hi; ++i) phi[i] = true;
    for (uint32_t i = 0; i < oracle.n; ++i) notPhi[i] = !phi[i];
    std::vector<double> steady, complete;
    oracle.steady(phi, steady, complete);
    std::vector<double> globally = oracle.finally(notPhi);
    for (double& g : globally) g = 1 - g;
    const std::vector<std::vector<double>> want = {steady, oracle.finally(phi), globally, oracle.time(phi)};
    std::ostringstream f;
    f << "p >= " << random.lo << " & p <= " << random.hi;
    const std::string text = "S=? [ " + f.str() + " ]; P=? [ F " + f.str() + " ]; P=? [ G " + f.str() +
                             " ]; R{\"time\"}=? [ F " + f.str() + " ];";

    CslNet net(random.andl.c_str());
    net.chain->addRewards(readRewards(net.kit, "rewards [time] { true : 1 ; }\n"));
    const std::vector<Marking> states = markingsByIndex(*net.chain);
    const uint32_t p = net.kit.net.p("p")->getIdx();
    for (const Road& road : roads) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", " + road.name + "\n" + random.andl + text);
      net.options.transient.solver.sparse.setValue(road.sparse);
      kelvor::options::LINSolverGen* gen = net.choices.all()[road.solver];
      const CslRun run = net.check(text, gen, road.threads, false, road.onNet);
      ASSERT_EQ(run.printed.size(), want.size()) << run.out;
      for (size_t q = 0; q < want.size(); ++q)
        for (size_t i = 0; i < states.size(); ++i) {
          const double expected = want[q][states[i][p]];
          ASSERT_TRUE(close(run.printed[q][i], expected))
              << "formula " << q << ", p = " << states[i][p] << ": " << run.printed[q][i] << " for " << expected;
        }
      const SteadyRun pi = steadyState(*net.chain, *gen, road.threads);
      for (size_t i = 0; i < states.size(); ++i)
        ASSERT_TRUE(close(pi.byIndex[i], complete[states[i][p]]))
            << "pi at p = " << states[i][p] << ": " << pi.byIndex[i] << " for " << complete[states[i][p]];
    }
    net.options.transient.solver.sparse.setValue(false);
  }
}

}  // namespace
