// The choice of the direct method: the flat and grouped searches, rates
// that count as zero, drifted sums and the fatal second failure.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "analyser/simulation/SimKit.h"

namespace kelvor::test {
namespace {

// The direct method with its bookkeeping open to the tests.
class Probe : public kelvor::simulation::Gillespie {
 public:
  using Gillespie::Gillespie;
  using Gillespie::rates;
  using Gillespie::recomputeSums;
  using Gillespie::search;
  using Gillespie::totalRate;
  using SimAlgorithm::exponentialTimeStep;
  using SimAlgorithm::nrEnabled;
  void setRates(const std::vector<double>& r) {
    rates = r;
    recomputeSums();
  }
};

// n transitions without arcs, all of rate 1.
std::string flatNet(unsigned n, const std::string& rate = "1") {
  std::string andl = "spn [flat] { places: p = 0; transitions:\n";
  for (unsigned i = 0; i < n; ++i) andl += "  t" + std::to_string(i) + " : : [p + 1] : " + rate + ";\n";
  return andl + "}";
}

using Built = Stepped<Probe>;

TEST(DirectMethod, ReachingZeroChoosesTheTransitionThatReachedIt) {
  Built b(flatNet(4));
  b.probe().setRates({1, 2, 0, 3});
  EXPECT_EQ(b.probe().totalRate, 6.0);
  EXPECT_EQ(b.probe().search(6 * 0.5), 1);
  EXPECT_EQ(b.probe().search(6 * 0.1), 0);
  EXPECT_EQ(b.probe().search(3.0000001), 3);
  EXPECT_EQ(b.probe().search(6.5), -1);
}

struct GroupCase {
  unsigned n;
  bool grouped;
  unsigned size, groups;
};

TEST(DirectMethod, AboveOneHundredTransitionsTheSearchGoesByGroups) {
  for (const GroupCase& c : {GroupCase{100, false, 0, 0}, GroupCase{101, true, 10, 11}, GroupCase{120, true, 10, 12},
                             GroupCase{400, true, 20, 20}}) {
    SCOPED_TRACE(c.n);
    Built b(flatNet(c.n));
    Probe& p = b.probe();
    EXPECT_EQ(p.isGrouped(), c.grouped);
    EXPECT_EQ(p.getGroupSize(), c.size);
    EXPECT_EQ(p.getNrGroups(), c.groups);
    // The grouped search picks what a walk over all rates picks.
    std::mt19937 g(c.n);
    std::vector<double> rates(c.n);
    for (double& r : rates) r = (g() % 4 == 0) ? 0.0 : 1 + g() % 7;
    p.setRates(rates);
    for (int k = 0; k < 200; ++k) {
      const double target = p.totalRate * ((k + 0.5) / 200);
      double r = target;
      int32_t expected = -1;
      for (unsigned t = 0; t < c.n && expected < 0; ++t)
        if (!((r -= rates[t]) > 0)) expected = static_cast<int32_t>(t);
      EXPECT_EQ(p.search(target), expected) << "target " << target;
    }
  }
}

TEST(DirectMethod, ARateBelowTwoToTheMinus52CountsAsZero) {
  Built b("spn [tiny] { places: p = 1; q = 0; transitions: t : [p >= 1] : [p - 1] & [q + 1] : 1e-17; }");
  Probe& p = b.probe();
  const auto& step = b.sim->next(true);
  EXPECT_EQ(p.rates[0], 0.0);
  EXPECT_EQ(p.totalRate, 0.0);
  EXPECT_EQ(p.nrEnabled, 0u);
  EXPECT_TRUE(step.ended);
  EXPECT_EQ(p.exponentialTimeStep(1e-17), 4294967295.0);
  const double w = p.exponentialTimeStep(std::ldexp(1.0, -52));
  EXPECT_GT(w, 0.0);
  EXPECT_NE(w, 4294967295.0);
  // Nothing can be chosen, and a step fires nothing.
  EXPECT_EQ(p.selectTransition(), -1);
  b.sim->next(false);
  EXPECT_EQ(step.marking->get(0), 1u);
}

// Two objects with the same seed draw the same u: the drifted one rebuilds
// its sums and chooses with that u what the exact one chooses.
TEST(DirectMethod, ADriftedTotalIsRebuiltAndTheSameDrawDecides) {
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    std::srand(seed);
    Built exact(flatNet(5));
    exact.probe();
    std::srand(seed);
    Built drifted(flatNet(5));
    drifted.probe();
    exact.probe().setRates({1, 2, 3, 0, 4});
    drifted.probe().setRates({1, 2, 3, 0, 4});
    drifted.probe().totalRate = 1e9;
    EXPECT_EQ(drifted.probe().selectTransition(), exact.probe().selectTransition()) << "seed " << seed;
    EXPECT_EQ(drifted.probe().totalRate, 10.0);
  }
}

TEST(DirectMethodDeathTest, ASecondFailedSearchEndsTheRun) {
  Built b(flatNet(2));
  b.probe().rates = {1e308, 1e308};
  b.probe().totalRate = std::numeric_limits<double>::infinity();
  EXPECT_EXIT(b.probe().selectTransition(), testing::ExitedWithCode(1), "error while selecting transition to fire");
}

}  // namespace
}  // namespace kelvor::test
