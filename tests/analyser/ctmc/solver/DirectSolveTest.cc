// Elimination against closed forms, and the systems it leaves to the
// iteration: a start that is no closed class, and unknowns with no way
// out.
#include <gtest/gtest.h>

#include <cmath>

#include "analyser/ctmc/solver/DirectSolve.h"
#include "analyser/ctmc/solver/SolverNets.h"

namespace {

using namespace kelvor::test;
using kelvor::ctmc::ProbVector;

// The entry of every state by its marking.
template <class F>
void fill(kelvor::ctmc::FiniteCTMCModel& chain, ProbVector& v, F value) {
  const std::vector<Marking> states = markingsByIndex(chain);
  for (size_t i = 0; i < states.size(); ++i) v[i] = value(states[i]);
}

TEST(DirectSolve, SteadyStateOfAClosedClass) {
  ChainKit kit(kOnOff);
  auto chain = kit.chain();
  ProbVector x(2, true);
  x = 0.25;
  ASSERT_TRUE(kelvor::ctmc::solveSteadyStateDirectly(*chain, x));
  const std::vector<Marking> states = markingsByIndex(*chain);
  for (size_t i = 0; i < 2; ++i) EXPECT_NEAR(x[i], (states[i][0] == 1 ? 0.75 : 0.25) * 0.5, 1e-15);
}

// S leads out of itself: no closed class, x stays.
TEST(DirectSolve, AStartThatIsNoClosedClassIsLeft) {
  ChainKit kit(kTwoComponents);
  auto chain = kit.chain();
  const unsigned long n = chain->getStateIndex().getStateNr();
  ProbVector x(n, true);
  fill(*chain, x, [](const Marking& m) { return m[0] == 1 ? 1.0 : 0.0; });
  EXPECT_EQ(kelvor::ctmc::steadyStateUnknowns(*chain, x), 1u);
  EXPECT_FALSE(kelvor::ctmc::solveSteadyStateDirectly(*chain, x));
  const std::vector<Marking> states = markingsByIndex(*chain);
  for (size_t i = 0; i < n; ++i) EXPECT_EQ(x[i], states[i][0] == 1 ? 1.0 : 0.0);
}

// Gambler's ruin on x = 0..4, up 1 and down 2: 4 first with
// (1 - 2^x) / (1 - 2^4); the ends have no exit rate and keep b.
TEST(DirectSolve, ReachProbabilities) {
  ChainKit kit(R"(spn [gambler] { places: x = 2; transitions:
    up : [x >= 1] & [x < 4] : [x + 1] : 1;
    down : [x >= 1] & [x < 4] : [x - 1] : 2; })");
  auto chain = kit.chain();
  const unsigned long n = chain->getStateIndex().getStateNr();
  ProbVector inverse(n, true), b(n, true), x(n, true);
  fill(*chain, inverse, [](const Marking& m) { return m[0] == 0 || m[0] == 4 ? 0.0 : 1.0 / 3; });
  fill(*chain, b, [](const Marking& m) { return m[0] == 4 ? 1.0 : 0.0; });
  x = 0.5;
  EXPECT_EQ(kelvor::ctmc::linearSystemUnknowns(*chain, inverse), 3u);
  ASSERT_TRUE(kelvor::ctmc::solveLinearSystemDirectly(*chain, inverse, b, x));
  const std::vector<Marking> states = markingsByIndex(*chain);
  for (size_t i = 0; i < n; ++i)
    EXPECT_NEAR(x[i], (1 - std::pow(2.0, states[i][0])) / (1 - 16.0), 1e-15) << states[i][0];
}

// b = 1 only loops: an unknown that nothing takes out of the unknowns.
TEST(DirectSolve, UnknownsWithoutAWayOutAreLeft) {
  ChainKit kit(R"(spn [l] { places: a = 0; b = 1; transitions:
    loop : [b >= 1] : [b - 1] & [b + 1] : 2;
    ab : [a >= 1] : [a - 1] & [b + 1] : 1; })");
  auto chain = kit.chain();
  ProbVector inverse(1, true), b(1, true), x(1, true);
  inverse = 0.5;
  b = 1.0;
  x = 0.25;
  EXPECT_FALSE(kelvor::ctmc::solveLinearSystemDirectly(*chain, inverse, b, x));
  EXPECT_EQ(x[0], 0.25);
}

}  // namespace
