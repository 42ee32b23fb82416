// The exact methods against closed forms and against a transient computed
// here: every grid row within z SD / sqrt(R) (z the 99.9 % quantile), with
// fixed seeds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "analyser/simulation/SimKit.h"

namespace kelvor::test {
namespace {

struct ClosedForm {
  const char* name;
  const char* andl;
  const char* place;
  int runs;
  double stop;
  const char* split;
  std::function<double(double)> mean;
  // The exact standard deviation where it is known, else the sample's.
  std::function<double(double)> sd;
};

const ClosedForm kForms[] = {
    {"decay A -> 0 at 0.5 A", "spn [decay] { places: A = 20; transitions: d : [A >= 1] : [A - 1] : 0.5 * A; }", "A",
     4000, 4, "8", [](double t) { return 20 * std::exp(-0.5 * t); },
     [](double t) {
       const double p = std::exp(-0.5 * t);
       return std::sqrt(20 * p * (1 - p));
     }},
    {"immigration at 2, death at 0.5 X",
     "spn [immdeath] { places: X = 10; transitions: in : : [X + 1] : 2; out : [X >= 1] : [X - 1] : 0.5 * X; }", "X",
     4000, 6, "6", [](double t) { return 4 + (10 - 4) * std::exp(-0.5 * t); }, nullptr},
    {"on/off, ON -> OFF at 1, OFF -> ON at 3", nullptr, "ON", 6000, 3, "12",
     [](double t) { return 0.75 + std::exp(-4 * t) / 4; }, nullptr},
};

template <class Algorithm>
class ClosedForms : public testing::Test {};
TYPED_TEST_SUITE(ClosedForms, ExactAlgorithms);

TYPED_TEST(ClosedForms, EveryRowOfTheMeanLiesWithinTheConfidenceBand) {
  for (const ClosedForm& f : kForms) {
    SCOPED_TRACE(f.name);
    ChainKit kit(f.andl != nullptr ? std::string(f.andl) : sourceFile("tests/e2e/fixtures/onoff.andl"));
    auto model = kit.model();
    const SimulatedWith<TypeParam> run(*model, f.runs, f.stop, f.split, 2, 1234);
    const Stats s = run.stats();
    const uint32_t p = placeIdx(kit, f.place);
    const auto& widths = run.options.record.getIntervalSplit().getPoints();
    double t = 0;
    for (size_t r = 0; r < s.mean.size(); ++r) {
      if (r > 0) t += widths[r - 1];
      const double sd = f.sd ? f.sd(t) : s.sd[r][p];
      EXPECT_NEAR(s.mean[r][p], f.mean(t), tolerance(sd, f.runs)) << "row " << r << " at t = " << t;
      if (f.sd && sd > 0) {
        // The decay count is binomial (n = 20, q = exp(-ct)): its fourth
        // central moment gives the spread of the sample deviation.
        const double q = std::exp(-0.5 * t), v = q * (1 - q), m4 = 20 * v * (1 + 3 * (20 - 2) * v);
        const double spread = std::sqrt((m4 - sd * sd * sd * sd) / f.runs) / (2 * sd);
        EXPECT_NEAR(s.sd[r][p], sd, kZ * spread + 1e-9) << "deviation of row " << r;
      }
    }
  }
}

TYPED_TEST(ClosedForms, MM1KQueueAtFiftyHasTheGeometricMean) {
  ChainKit kit(sourceFile("tests/e2e/fixtures/mm1k.andl"));
  auto model = kit.model();
  const SimulatedWith<TypeParam> run(*model, 5000, 50, "", 4, 99);
  double num = 0, den = 0;
  for (int n = 0; n <= 4; ++n) {
    num += n * std::pow(0.75, n);
    den += std::pow(0.75, n);
  }
  const Stats s = run.stats();
  ASSERT_EQ(s.mean.size(), 2u);
  EXPECT_DOUBLE_EQ(s.mean[0][0], 0.0);
  EXPECT_NEAR(s.mean[1][0], num / den, tolerance(s.sd[1][0], 5000));
}

// One token from A to B at rate c: the firings of the interval that ends at
// row r have the mean exp(-c t(r-1)) - exp(-c t(r)); row 0 holds none.
TYPED_TEST(ClosedForms, MeanFiringsPerRowFollowTheExponentialLaw) {
  const double c = 0.7;
  ChainKit kit("spn [ab] { places: A = 1; B = 0; transitions: go : [A >= 1] : [A - 1] & [B + 1] : 0.7; }");
  auto model = kit.model();
  const int R = 8000;
  const SimulatedWith<TypeParam> run(*model, R, 5, "5", 3, 5);
  const auto& fired = run.sim->getFiringSums();
  ASSERT_EQ(fired.size(), 6u);
  EXPECT_EQ(fired[0][0], 0.0);
  for (size_t r = 1; r < fired.size(); ++r) {
    const double p = std::exp(-c * (r - 1.0)) - std::exp(-c * r);
    EXPECT_NEAR(fired[r][0] / R, p, tolerance(std::sqrt(p * (1 - p)), R)) << "row " << r;
  }
}

// Runs start at 0 also when the grid starts later: row 0 lies at sim-start
// and holds every firing before it.
TYPED_TEST(ClosedForms, ALaterStartMovesTheGridNotTheRuns) {
  const double c = 0.7;
  ChainKit kit("spn [ab] { places: A = 1; B = 0; transitions: go : [A >= 1] : [A - 1] & [B + 1] : 0.7; }");
  auto model = kit.model();
  const int R = 8000;
  SimOptionSet o;
  o.set(R, 4, "2", 2);
  o.simStart.setValue(2);
  std::srand(6);
  kelvor::simulation::Simulation<TypeParam> sim(*model, o.record);
  sim.start();
  const Stats s = stats(sim.getMarkingSums(), sim.getMarkingSquares(), R);
  ASSERT_EQ(s.mean.size(), 3u);
  for (size_t r = 0; r < 3; ++r) {
    const double p = std::exp(-c * (2 + r));
    EXPECT_NEAR(s.mean[r][0], p, tolerance(std::sqrt(p * (1 - p)), R)) << "row " << r;
  }
  const double before = 1 - std::exp(-2 * c);
  EXPECT_NEAR(sim.getFiringSums()[0][0] / R, before, tolerance(std::sqrt(before * (1 - before)), R));
}

// The Kanban system with one kanban per cell (160 states) against a
// transient by uniformisation over the explicit chain built here.
TYPED_TEST(ClosedForms, KanbanMeansAgreeWithAnExplicitTransient) {
  std::string andl = sourceFile("examples/kanban.andl");
  const size_t n = andl.find("int N = 2;");
  ASSERT_NE(n, std::string::npos);
  andl.replace(n, 10, "int N = 1;");
  ChainKit kit(andl);
  auto model = kit.model();

  const States reach = kit.qualitative();
  ASSERT_EQ(reach.size(), 160u);
  std::map<Marking, size_t> index;
  std::vector<Marking> states(reach.begin(), reach.end());
  for (size_t i = 0; i < states.size(); ++i) index[states[i]] = i;
  struct Entry {
    size_t from, to;
    double rate;
  };
  std::vector<Entry> q;
  std::vector<double> exit(states.size(), 0.0);
  for (size_t i = 0; i < states.size(); ++i) {
    for (uint32_t t = 0; t < kit.trans().size(); ++t) {
      if (!kit.enabled(kit.trans()[t], states[i])) continue;
      const double rate = ChainKit::rate(*model, t, states[i]);
      q.push_back({i, index.at(kit.fire(kit.trans()[t], states[i])), rate});
      exit[i] += rate;
    }
  }
  double lambda = 0;
  for (double e : exit) lambda = std::max(lambda, e);
  lambda *= 1.02;
  // pi(t) = sum_k Poisson(k; lambda t) pi0 P^k with P = I + Q / lambda.
  auto transient = [&](double t) {
    std::vector<double> v(states.size(), 0.0), sum(states.size(), 0.0);
    v[index.at(kit.initial())] = 1;
    double weight = std::exp(-lambda * t), mass = 0;
    for (unsigned k = 0; mass < 1 - 1e-13 && k < 100000; ++k) {
      for (size_t i = 0; i < v.size(); ++i) sum[i] += weight * v[i];
      mass += weight;
      std::vector<double> w(v.size(), 0.0);
      for (size_t i = 0; i < v.size(); ++i) w[i] = v[i] * (1 - exit[i] / lambda);
      for (const Entry& e : q) w[e.to] += v[e.from] * e.rate / lambda;
      v.swap(w);
      weight *= lambda * t / (k + 1);
    }
    return sum;
  };

  const int R = 20000;
  const SimulatedWith<TypeParam> run(*model, R, 5, "1:1,1:5", 4, 2024);
  const Stats s = run.stats();
  ASSERT_EQ(s.mean.size(), 3u);
  const double times[] = {0, 1, 5};
  for (size_t r = 1; r < 3; ++r) {
    const std::vector<double> pi = transient(times[r]);
    for (uint32_t p = 0; p < states[0].size(); ++p) {
      // The exact deviation: a rare count may not vary in the sample.
      double expected = 0, square = 0;
      for (size_t i = 0; i < states.size(); ++i) {
        expected += pi[i] * states[i][p];
        square += pi[i] * states[i][p] * states[i][p];
      }
      EXPECT_NEAR(s.mean[r][p], expected, tolerance(std::sqrt(std::max(0.0, square - expected * expected)), R))
          << kit.net.net->getPlaces()[p]->getName() << " at t = " << times[r];
    }
  }
}

}  // namespace
}  // namespace kelvor::test
