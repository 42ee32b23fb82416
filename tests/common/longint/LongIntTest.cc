/*
 * Checks LongInt, a count of any size that never goes below zero: text in and out, arithmetic,
 * rounding of divisions, comparison and copies. Much of it turns on zero having two forms, one
 * without a GMP number, as in a fresh object, and one that keeps the number arithmetic left
 * behind, which zeroWithNumber() makes. Both print, add and compare alike, but they differ when
 * divided by zero.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "common/exc/Exc.h"
#include "common/longint/LongInt.h"

namespace {

using vesk::aux::LongInt;
using vesk::aux::mkPretty;

LongInt pow2(unsigned e) {
  LongInt r(1);
  for (unsigned i = 0; i < e; ++i) r *= 2u;
  return r;
}

// A zero that holds a GMP number, as left by arithmetic.
LongInt zeroWithNumber() {
  LongInt z(5);
  z *= 0u;
  return z;
}

// The bracket holds the power of ten of the leading digit: 1234567 has seven digits and so gets
// (6). Numbers below 1000 have neither commas nor a bracket.
TEST(LongInt, TextForms) {
  const struct {
    const char* digits;
    const char* pretty;
  } cases[] = {
      {"0", "0"},
      {"999", "999"},
      {"1000", "1,000 (3)"},
      {"123456", "123,456 (5)"},
      {"1234567", "1,234,567 (6)"},
      {"1267650600228229401496703205376", "1,267,650,600,228,229,401,496,703,205,376 (30)"},
  };
  for (const auto& c : cases) {
    const LongInt v{std::string(c.digits)};
    EXPECT_EQ(v.toString(false), c.digits);
    EXPECT_EQ(v.toString(true), c.pretty);
    std::ostringstream os;
    os << v;
    EXPECT_EQ(os.str(), c.pretty);
  }
  EXPECT_EQ(pow2(100).toString(true), "1,267,650,600,228,229,401,496,703,205,376 (30)");
  EXPECT_EQ(LongInt(0).toString(true), "0");
  EXPECT_EQ(LongInt(std::string()).toString(false), "0");
  EXPECT_EQ(zeroWithNumber().toString(true), "0");
  // The greatest 32-bit value; read as a signed number it would come out as -1.
  EXPECT_EQ(LongInt(4294967295u).toString(false), "4294967295");
  EXPECT_EQ(mkPretty("12"), "12");
}

TEST(LongInt, RejectsTextThatIsNoCount) {
  // GMP's own string reader skips white space and accepts a leading minus, so the rows with these
  // would get through if the text went to it unchecked.
  for (const char* bad : {"12a", "-5", " 5", "1 000", "+1"}) {
    try {
      LongInt v{std::string(bad)};
      // Reached when the constructor did not throw; the failure is recorded and the loop goes on.
      ADD_FAILURE() << "accepted \"" << bad << "\"";
    } catch (const vesk::exc::Exc& e) {
      EXPECT_EQ(e.getMsg(), std::string("not a decimal count: \"") + bad + "\"");
    }
  }
}

TEST(LongInt, ZeroHandlingOfArithmetic) {
  // Adding zero in either form, or as a plain integer, leaves 3; then 3 + 4 + 10 = 17.
  LongInt a(3);
  a += LongInt(0);
  a += zeroWithNumber();
  a += 0u;
  EXPECT_EQ(a.toString(false), "3");
  a += 4u;
  a += LongInt(10);
  EXPECT_EQ(a.toString(false), "17");

  // A zero without a number must stay zero when a zero is added or a factor applied, and still
  // take up a real value afterwards.
  LongInt none;
  none += zeroWithNumber();
  EXPECT_TRUE(none.isNull());
  none += LongInt(7);
  EXPECT_EQ(none.toString(false), "7");

  LongInt m;
  m *= 5u;
  m *= LongInt(5);
  EXPECT_TRUE(m.isNull());
  LongInt n(9);
  n *= LongInt();
  EXPECT_TRUE(n.isNull());
  n += 2u;  // the kept number still works
  EXPECT_EQ(n.toString(false), "2");

  LongInt s(5);
  s = 0u;
  EXPECT_TRUE(s.isNull());
  s = LongInt(8);
  EXPECT_EQ(s.toString(false), "8");
  s = LongInt();
  EXPECT_TRUE(s.isNull());
  s = s;
  EXPECT_TRUE(s.isNull());
  LongInt t;
  t = 12u;
  EXPECT_EQ(t.toString(false), "12");

  LongInt i;
  i.init();
  EXPECT_TRUE(i.isNull());
  i += 1u;
  EXPECT_EQ(i.toString(false), "1");
}

TEST(LongInt, LargeArithmetic) {
  const LongInt big = pow2(100);
  const LongInt sum = big + big;
  EXPECT_EQ(sum, pow2(101));
  EXPECT_EQ(sum - big, big);
  EXPECT_EQ(big * big, pow2(200));
  EXPECT_EQ(pow2(200) / big, big);
  LongInt d = big;
  d /= 4u;
  EXPECT_EQ(d, pow2(98));
  // 2^64 - 1 is the greatest 64-bit value, so this result crosses the word boundary downwards.
  EXPECT_EQ(pow2(64) - LongInt(1), LongInt(std::string("18446744073709551615")));
  // As a double: exact for powers of two and counts below 2^53.
  EXPECT_EQ(big.toDouble(), 0x1p100);
  EXPECT_EQ(LongInt(24460016).toDouble(), 24460016.0);
  EXPECT_EQ(LongInt().toDouble(), 0.0);
}

// Quotients are rounded up: 7/2 = 3.5 gives 4, and 1/1000 gives 1, so a count above zero does not
// vanish. 0/3 stays 0. Both the operator on two LongInt and the assignment by an integer are
// tried.
TEST(LongInt, DivisionRoundsUp) {
  const struct { unsigned a, b, q; } cases[] = {{7, 2, 4}, {6, 4, 2}, {8, 4, 2}, {1, 1000, 1}, {0, 3, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(LongInt(c.a) / LongInt(c.b), LongInt(c.q)) << c.a << "/" << c.b;
    LongInt v(c.a);
    v /= c.b;
    EXPECT_EQ(v, LongInt(c.q)) << c.a << "/" << c.b;
  }
}

TEST(LongInt, DivisionByZero) {
  // A zero without a number has nothing to divide, so even a zero divisor leaves it as it is.
  LongInt none;
  none /= LongInt(0);
  none /= 0u;
  EXPECT_TRUE(none.isNull());
  // The free operator starts from a copy, and a copy of zero has no number.
  EXPECT_TRUE((zeroWithNumber() / LongInt(0)).isNull());

  // With a number behind it the same zero does throw, since the division is really carried out.
  LongInt z = zeroWithNumber();
  EXPECT_THROW(z /= LongInt(0), vesk::exc::ZeroDivisionExc);
  EXPECT_THROW(z /= 0u, vesk::exc::ZeroDivisionExc);
  LongInt five(5);
  EXPECT_THROW(five /= zeroWithNumber(), vesk::exc::ZeroDivisionExc);
  EXPECT_THROW(LongInt(5) / LongInt(0), vesk::exc::ZeroDivisionExc);
  try {
    five /= 0u;
  } catch (const vesk::exc::ZeroDivisionExc& e) {
    EXPECT_EQ(e.getMsg(), "");
  }
  // The failed divisions must not have touched the left side.
  EXPECT_EQ(five, LongInt(5));
}

TEST(LongInt, SubtractionNeverGoesBelowZero) {
  LongInt a(5);
  a -= 5u;
  EXPECT_TRUE(a.isNull());
  // Taking zero from zero is allowed; taking 1 throws, because a count cannot be negative.
  a -= 0u;
  a -= LongInt();
  EXPECT_TRUE(a.isNull());
  EXPECT_THROW(a -= 1u, vesk::exc::Exc);
  LongInt none;
  EXPECT_THROW(none -= LongInt(1), vesk::exc::Exc);
  EXPECT_TRUE(none.isNull());
  LongInt b(3);
  // 2^70 does not fit a machine word, and b must keep its 3 after the exception.
  EXPECT_THROW(b -= pow2(70), vesk::exc::Exc);
  EXPECT_EQ(b, LongInt(3));
  EXPECT_THROW(LongInt(2) - LongInt(3), vesk::exc::Exc);
}

TEST(LongInt, Comparison) {
  EXPECT_TRUE(LongInt(5) > LongInt(0));
  EXPECT_FALSE(LongInt(0) > LongInt(5));
  EXPECT_TRUE(LongInt(0) == LongInt(0));
  // The two forms of zero are equal in both directions, and neither is greater.
  EXPECT_TRUE(zeroWithNumber() == LongInt(0));
  EXPECT_TRUE(LongInt(0) == zeroWithNumber());
  EXPECT_FALSE(zeroWithNumber() > LongInt(0));
  EXPECT_FALSE(LongInt(0) > zeroWithNumber());
  EXPECT_TRUE(pow2(65) > pow2(64));
  EXPECT_FALSE(LongInt(4) == LongInt(5));
  // 2^32 against 2^32 - 1: a comparison of the low 32 bits alone would see 0 and get the order
  // wrong.
  EXPECT_TRUE(LongInt(std::string("4294967296")) > LongInt(4294967295u));
}

TEST(LongInt, CopiesAreIndependent) {
  LongInt a(10);
  LongInt b(a);
  // If the copy shared the GMP number, a would become 11 too.
  b += 1u;
  EXPECT_EQ(a, LongInt(10));
  EXPECT_EQ(b, LongInt(11));
  const LongInt copyOfZero(zeroWithNumber());
  EXPECT_TRUE(copyOfZero.isNull());
  LongInt c = a;
  c += copyOfZero;
  EXPECT_EQ(c, a);
}

}  // namespace
