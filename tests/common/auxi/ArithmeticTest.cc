/*
 * Pins the results of the numeric helpers `modulus`, `absolute` and `binomialCoefficient` for
 * integer and floating-point arguments. Most checks compare one call with a known value; the rest
 * cover zero divisors, the smallest integers and results beyond the range of double.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "common/auxi/Arithmetic.h"
#include "common/exc/Exc.h"

namespace {

using namespace vesk::aux;

TEST(Modulus, SignOfTheDividend) {
  EXPECT_EQ(modulus(int32_t(-7), int32_t(3)), -1);
  EXPECT_EQ(modulus(int32_t(7), int32_t(-3)), 1);
  EXPECT_EQ(modulus(uint32_t(7), uint32_t(3)), 1u);
  // Both operands go through in 64 bits: -9000000001 is -9 * 1000000000 - 1, which leaves -1.
  EXPECT_EQ(modulus(int64_t(-9000000001), int64_t(1000000000)), -1);
  EXPECT_EQ(modulus(uint64_t(10000000007), uint64_t(10)), 7u);
  EXPECT_DOUBLE_EQ(modulus(7.5, 2.0), 1.5);
  EXPECT_DOUBLE_EQ(modulus(-7.5, 2.0), -1.5);
  EXPECT_FLOAT_EQ(modulus(7.5f, 2.0f), 1.5f);
}

TEST(Modulus, IntegerEdgesDoNotTrap) {
  EXPECT_THROW(modulus(int32_t(1), int32_t(0)), vesk::exc::ZeroDivisionExc);
  EXPECT_THROW(modulus(uint64_t(1), uint64_t(0)), vesk::exc::ZeroDivisionExc);
  // The quotient 2147483648 does not fit into int32_t, so a plain % would be undefined here. The
  // remainder is mathematically 0, and that is what must come back.
  EXPECT_EQ(modulus(std::numeric_limits<int32_t>::min(), int32_t(-1)), 0);
  EXPECT_EQ(modulus(std::numeric_limits<int64_t>::min(), int64_t(-1)), 0);
  // Only integers raise on a zero divisor; floating-point arguments yield NaN.
  EXPECT_TRUE(std::isnan(modulus(1.0, 0.0)));
}

TEST(Absolute, Values) {
  EXPECT_EQ(absolute(-5), 5);
  EXPECT_EQ(absolute(5), 5);
  EXPECT_EQ(absolute(0), 0);
  EXPECT_EQ(absolute(-5000000000L), 5000000000L);
  EXPECT_DOUBLE_EQ(absolute(-2.5), 2.5);
}

TEST(BinomialCoefficient, Values) {
  // A negative n or k gives 0, even for n = -1 with k = 0, and so does k = 7 above n = 5. A
  // fractional n is multiplied out: 4.5 over 2 is 4.5 * 3.5 / 2 = 7.875.
  const struct {
    double n, k, r;
  } cases[] = {
      {5, 2, 10}, {5, 7, 0},    {4.5, 1, 4.5}, {5, 0, 1},        {5, 5, 1},       {-1, 0, 0},
      {5, -1, 0}, {10, 3, 120}, {10, 7, 120},  {52, 5, 2598960}, {4.5, 2, 7.875},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(binomialCoefficient(c.n, c.k), c.r) << c.n << " " << c.k;
  // Far beyond double range: infinite, and found without walking every factor.
  EXPECT_TRUE(std::isinf(binomialCoefficient(1e18, 5e17)));
}

}  // namespace
