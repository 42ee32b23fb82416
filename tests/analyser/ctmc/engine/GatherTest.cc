// The gathering steps and their convergence tests on hand-made ranges.
#include "analyser/ctmc/engine/Gather.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "analyser/ctmc/engine/Configurations.h"
#include "analyser/ctmc/engine/GenericSolver.h"

namespace {

using namespace kelvor::ctmc;
using Vec = kelvor::mult::ProbVector<double, unsigned long>;
using Arg = gather_arg_t;

// The vectors behind one gathering call. The starting values are neutral: d of 1 leaves a product
// or quotient as it is, and b and s of 0 add nothing, so a test sets only what it is about.
struct Vectors {
  Vec x, y, d, b, s;
  explicit Vectors(size_t n) : x(n, true), y(n, true), d(n, true), b(n, true), s(n, true) {
    x.init(0);
    y.init(0);
    d.init(1);
    b.init(0);
    s.init(0);
  }
  // The argument points into this object, which must outlive it. Step, relaxation and generator
  // keep their defaults unless the test sets them.
  Arg arg(uint64_t first, uint64_t end) {
    Arg a;
    a.x = &x;
    a.y = &y;
    a.b = &b;
    a.diag = &d;
    a.target = &s;
    a.first = first;
    a.end = end;
    return a;
  }
};

// Overwrites only the leading entries; the rest keep their initial value. values must not be
// longer than v.
void set(Vec& v, std::vector<double> values) {
  for (size_t i = 0; i < values.size(); ++i) v[i] = values[i];
}

struct ConvergenceCase {
  const char* name;
  double old;
  double now;  // y, with d = 1
  bool converged;
};

TEST(Gather, JacobiRelativeChangeOverTheMagnitude) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<ConvergenceCase> cases = {
      {"zero stays zero", 0, 0, true},         {"non-zero becomes zero", 1, 0, false},
      {"tiny change", 1, 1 + 1e-7, true},      {"large change", 1, 2, false},
      {"negative value moves", -1, -2, false}, {"negative value settles", -1, -1 - 1e-8, true},
      {"not a number", 1, nan, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // With b = 0 and d = 1 both gatherings reduce to x := y, so one table serves the two.
    for (int lin = 0; lin < 2; ++lin) {
      Vectors v(1);
      v.x[0] = c.old;
      v.y[0] = c.now;
      Arg a = v.arg(0, 1);
      if (lin)
        GatherJacobiLIN_<Arg>::gather(a);
      else
        GatherJacobiHOM_<Arg>::gather(a);
      EXPECT_EQ(a.converged, c.converged);
      EXPECT_EQ(v.y[0], 0);
      // The step counter starts at 1 and one gathering advances it once.
      EXPECT_EQ(a.step, 2u);
    }
  }
}

// Three gatherings share the vectors on disjoint ranges, so a write outside a range would spoil a
// neighbour's expected value.
TEST(Gather, RangesAreFoldedAndEmptied) {
  Vectors v(6);
  set(v.x, {9, 9, 9, 9, 9, 9});
  set(v.y, {1, 2, 3, 4, 5, 6});
  set(v.d, {1, 2, 4, 8, 16, 32});
  set(v.b, {10, 20, 30, 40, 50, 60});
  Arg hom = v.arg(0, 2);
  GatherJacobiHOM_<Arg>::gather(hom);
  Arg lin = v.arg(2, 4);
  GatherJacobiLIN_<Arg>::gather(lin);
  Arg plain = v.arg(4, 6);
  GatherSimpleMatrixVector_<Arg>::gather(plain);
  // The homogeneous range divides by d (2 / 2 = 1), the linear one adds b without using d (3 + 30
  // = 33), and the plain one copies y.
  const std::vector<double> x = {1, 1, 33, 44, 5, 6};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(v.x[i], x[i]) << i;
    EXPECT_EQ(v.y[i], 0) << i;
  }
  EXPECT_FALSE(plain.converged);
  // An empty range is converged where there is a test.
  Arg none = v.arg(3, 3);
  GatherJacobiHOM_<Arg>::gather(none);
  EXPECT_TRUE(none.converged);
  // Relaxation mixes the old value in.
  Vectors r(1);
  r.x[0] = 4;
  r.y[0] = 2;
  Arg damped = r.arg(0, 1);
  damped.relaxation = 0.5;
  GatherJacobiHOM_<Arg>::gather(damped);
  // 0.5 * 4 + 0.5 * 2 = 3.
  EXPECT_DOUBLE_EQ(r.x[0], 3);
}

// Weights with left point 5 and right point 6. The index is the step number itself, not an offset
// from the left point: step 5 weighs 5.5.
class Fixed : public kelvor::mult::WeightGenerator {
 public:
  uint32_t left() const override { return 5; }
  uint32_t right() const override { return 6; }
  double operator[](uint32_t k) const override { return 0.5 + k; }
};

TEST(Gather, TransientStepsAddFromTheLeftPointAndTheReciprocalRateBefore) {
  // Plain weights have no reciprocal rate: nothing below the left point.
  // Mixed ones weigh the steps before it with 1/q, in either gathering.
  for (double reciprocal : {0.0, 0.25}) {
    Fixed w;
    w.setReciprocalRate(reciprocal);
    for (int cumulative = 0; cumulative < 2; ++cumulative) {
      Vectors v(2);
      set(v.x, {1, 2});
      set(v.d, {0.5, 0.5});
      Arg a = v.arg(0, 2);
      a.generator = &w;
      std::vector<double> expect = {0, 0};
      double x0 = 1, x1 = 2;
      for (uint32_t step = 1; step <= 6; ++step) {
        // Stands in for the matrix product, which would supply fresh inflow before every
        // gathering.
        v.y[0] = 1;
        v.y[1] = 0;
        if (cumulative)
          GatherCumulativeTransient_<Arg>::gather(a);
        else
          GatherTransient_<Arg>::gather(a);
        // Here d multiplies the old value and the inflow is added: x0 runs 1, 1.5, 1.75.
        x0 = 0.5 * x0 + 1;
        x1 = 0.5 * x1;
        // With a reciprocal of 0.25, step 1 adds 0.25 * 1.5 = 0.375 to the first target.
        const double f = step >= 5 ? 0.5 + step : reciprocal;
        expect[0] += f * x0;
        expect[1] += f * x1;
        EXPECT_DOUBLE_EQ(v.s[0], expect[0]) << step << " " << reciprocal;
        EXPECT_DOUBLE_EQ(v.s[1], expect[1]) << step << " " << reciprocal;
        EXPECT_EQ(a.step, step + 1);
      }
    }
  }
}

// Three copies of two states: copy j's entries scale with the one diagonal
// of a copy's length.
TEST(Gather, MultiCopyTransientStepReadsOneDiagonalForEveryCopy) {
  // The extraction settings are a singleton shared with other tests, hence the reset before and
  // after.
  kelvor::sidd::ExtractionMULTI& multi = kelvor::sidd::ExtractionMULTI::getInstance();
  multi.reset();
  multi.copyCount = 3;
  multi.statesPerCopy = 2;
  Fixed w;
  Vectors v(6);
  set(v.x, {1, 2, 3, 4, 5, 6});
  set(v.y, {1, 0, 0, 1, 0, 0});
  set(v.d, {0.5, 0.25});
  Arg a = v.arg(0, 6);
  a.generator = &w;
  // Starts at the left point, so this single step already adds to the target.
  a.step = 5;
  GatherTransientMULTI_<Arg>::gather(a);
  // Entry 2 is state 0 of copy 1: 3 * 0.5 + 0 = 1.5. Reading d[2], still 1, would give 3.
  const std::vector<double> x = {1.5, 0.5, 1.5, 2, 2.5, 1.5};
  for (uint64_t i = 0; i < 6; ++i) {
    EXPECT_DOUBLE_EQ(v.x[i], x[i]) << i;
    EXPECT_DOUBLE_EQ(v.s[i], 5.5 * x[i]) << i;
    EXPECT_EQ(v.y[i], 0) << i;
  }
  EXPECT_FALSE(a.converged);
  EXPECT_EQ(a.step, 6u);
  multi.reset();
}

// Each gathering adds y to the target, moves it into x and empties it.
TEST(Gather, ShiftingConvergesWhenNothingMoves) {
  Vectors v(3);
  set(v.s, {1, 1, 1});
  set(v.y, {0, 2, 0});
  Arg a = v.arg(0, 3);
  GatherBWDShifting_<Arg>::gather(a);
  EXPECT_FALSE(a.converged);
  EXPECT_EQ(v.s[1], 3);
  EXPECT_EQ(v.x[1], 2);
  EXPECT_EQ(v.y[1], 0);
  // y is now all zero, so the same argument turns from not converged to converged.
  GatherBWDShifting_<Arg>::gather(a);
  EXPECT_TRUE(a.converged);
}

TEST(Gather, NoOperationsCountAsConverged) { EXPECT_TRUE(GenericSolver::nothingChanged({})); }

}  // namespace
