/*
 * Covers the conversions between text and numbers in both directions. The parsers must use up the
 * whole text and otherwise raise an `Exc` whose exact message is compared, with the option name in
 * it when one was given. The integer parsers differ in how they treat numbers that are too large:
 * `toInt` cuts them down, while `toIntInRange` and `fromText<int>` refuse them. The last tests fix
 * the digits written for numbers and check that `Sci` leaves the stream's formatting as it was.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "common/auxi/Conversions.h"
#include "common/exc/Exc.h"

namespace {

using namespace vesk::aux;

TEST(ToDouble, ConsumesTheWholeText) {
  EXPECT_DOUBLE_EQ(toDouble("1e3"), 1000.0);
  EXPECT_DOUBLE_EQ(toDouble(" 2"), 2.0);
  // An empty text counts as zero and is no error.
  EXPECT_DOUBLE_EQ(toDouble(""), 0.0);
  EXPECT_DOUBLE_EQ(toDouble(std::string("-0.25")), -0.25);
  // Blanks are skipped in front of the number only, so "2 " is refused although " 2" passes.
  for (const char* bad : {"2 ", "abc", "1.5x"}) {
    try {
      toDouble(bad);
      ADD_FAILURE() << "accepted \"" << bad << "\"";
    } catch (const vesk::exc::Exc& e) {
      EXPECT_EQ(e.getMsg(), std::string("can not convert to double: ") + bad);
    }
    try {
      // With a name as second argument, the message shows the text as name=text, the way an option
      // is written.
      toDouble(bad, "--sim-stop");
      ADD_FAILURE() << "accepted \"" << bad << "\"";
    } catch (const vesk::exc::Exc& e) {
      EXPECT_EQ(e.getMsg(), std::string("can not convert to double: --sim-stop=") + bad);
    }
  }
}

TEST(ToLong, ConsumesTheWholeText) {
  EXPECT_EQ(toLong("-42"), -42);
  EXPECT_EQ(toLong(" 7"), 7);
  EXPECT_EQ(toLong("9000000000"), 9000000000L);
  try {
    toLong("12x");
    ADD_FAILURE() << "accepted 12x";
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "can not convert to integer: 12x");
  }
  EXPECT_THROW(toLong("1.5"), vesk::exc::Exc);
  EXPECT_THROW(toInt("x"), vesk::exc::Exc);
}

// 4294967297 is 2^32 + 1 and keeps 1; 4294967295 has all 32 low bits set, which reads as -1.
TEST(ToInt, KeepsTheLow32Bits) {
  EXPECT_EQ(toInt("4294967297"), 1);
  EXPECT_EQ(toInt("4294967295"), -1);
  EXPECT_EQ(toInt("-3"), -3);
}

// Option and constant texts: a number outside the range is refused, never
// wrapped or clamped.
TEST(ToIntInRange, RefusesNumbersOutsideTheRange) {
  EXPECT_EQ(toIntInRange("2147483647", "--n"), 2147483647);
  // The minimum is written as a difference because 2147483648 by itself is not an int literal.
  EXPECT_EQ(toIntInRange("-2147483648", "--n"), -2147483647 - 1);
  EXPECT_EQ(fromText<int>("-7"), -7);
  // A null pointer is accepted and gives 0.
  EXPECT_EQ(fromText<int>(nullptr), 0);
  struct Case {
    const char* text;
    const char* name;
    std::string message;
  };
  // Text that is no number and a number out of range have different messages, and an empty name
  // drops the "name=" part. The number with twenty digits does not fit into a 64-bit long either,
  // yet it gets the same out of range message.
  const Case cases[] = {
      {"4294967298", "--multiply-m0", "can not convert to integer (out of range): --multiply-m0=4294967298"},
      {"2147483648", "N", "can not convert to integer (out of range): N=2147483648"},
      {"-2147483649", "", "can not convert to integer (out of range): -2147483649"},
      {"99999999999999999999", "--show-it",
       "can not convert to integer (out of range): --show-it=99999999999999999999"},
      {"12x", "--show-it", "can not convert to integer: --show-it=12x"},
      {"x", "", "can not convert to integer: x"},
  };
  for (const Case& c : cases) {
    try {
      toIntInRange(c.text, c.name);
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const vesk::exc::Exc& e) {
      EXPECT_EQ(e.getMsg(), c.message);
    }
  }
  // The same text gives 1 through `toInt`; here it must raise.
  EXPECT_THROW(fromText<int>("4294967297"), vesk::exc::Exc);
  try {
    toLong("-99999999999999999999");
    ADD_FAILURE() << "accepted a number below the range of long";
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "can not convert to integer (out of range): -99999999999999999999");
  }
}

TEST(ToString, NumbersAndTruthValues) {
  EXPECT_EQ(toString(4294967295u), "4294967295");
  EXPECT_EQ(toString(-17), "-17");
  EXPECT_EQ(toString(-9000000000L), "-9000000000");
  EXPECT_EQ(toString(0.1), "0.1");
  // Doubles are written with up to 15 significant digits and floats with up to 6, so 0.1 stays
  // "0.1".
  EXPECT_EQ(toString(1.0 / 3.0), "0.333333333333333");
  EXPECT_EQ(toString(1e20), "1e+20");
  EXPECT_EQ(toString(1.0f / 3.0f), "0.333333");
  EXPECT_EQ(toString(true), "true");
  EXPECT_EQ(toString(false), "false");
  EXPECT_EQ(toStringSci(12345.0), "1.2e+04");
  EXPECT_EQ(toStringSci(-1234.0f), "-1.2e+03");
}

TEST(Sci, ScientificForOneNumberOnly) {
  std::ostringstream os;
  os.precision(3);
  // The plain number in the middle uses the stream's own 3 significant digits, while `Sci` counts
  // digits after the point. Both give 1.23e+04 here; 0.5 with no digits after the point becomes
  // 5e-01.
  os << Sci(12345.678, 2) << " " << 12345.678 << " " << Sci(0.5, 0);
  EXPECT_EQ(os.str(), "1.23e+04 1.23e+04 5e-01");
  EXPECT_EQ(os.precision(), 3);
  EXPECT_FALSE(os.flags() & std::ios_base::scientific);
}

}  // namespace
