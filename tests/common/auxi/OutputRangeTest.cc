/*
 * Checks `outputRange`, which writes the items of a container to a stream between an opening and a
 * closing text, with a separator between neighbours. Items follow the stream's own formatting, and
 * a stream that has already failed leads to an exception.
 */
#include "common/auxi/OutputRange.h"

#include <gtest/gtest.h>

#include <sstream>

#include "common/exc/Exc.h"

namespace {

using vesk::aux::outputRange;

TEST(OutputRange, WritesSeparatorsOnlyBetweenNeighbours) {
  struct Case {
    std::vector<std::string> items;
    std::string expected;
  };
  // Separators depend on the number of items and not on their content: two empty strings still
  // give one separator.
  const std::vector<Case> cases = {
      {{}, "[]"},
      {{"a"}, "[a]"},
      {{"a", "b", "c"}, "[a, b, c]"},
      {{"", ""}, "[, ]"},
  };
  for (const auto& c : cases) {
    std::ostringstream os;
    outputRange(os, c.items, ", ", "[", "]");
    EXPECT_EQ(os.str(), c.expected);
  }
}

TEST(OutputRange, NumbersUseTheStreamFormatting) {
  std::ostringstream os;
  os.precision(3);
  outputRange(os, std::vector<double>{1.0 / 3, 2.5, 1e20}, ":", "", "");
  EXPECT_EQ(os.str(), "0.333:2.5:1e+20");

  std::ostringstream hex;
  hex << std::hex;
  // The largest 64-bit value, 2^64 - 1, comes out as sixteen f digits, so nothing is narrowed on
  // the way.
  outputRange(hex, std::vector<uint64_t>{255, 18446744073709551615ULL}, ",", "<", ">\n");
  EXPECT_EQ(hex.str(), "<ff,ffffffffffffffff>\n");
}

TEST(OutputRange, FailedStreamRaises) {
  for (auto state : {std::ios::failbit, std::ios::badbit}) {
    std::ostringstream os;
    // Stream exceptions are not switched on, so setting the state throws nothing and the `Exc`
    // must come from `outputRange`.
    os.setstate(state);
    try {
      outputRange(os, std::vector<std::string>{"a"}, ",", "(", ")");
      FAIL() << "no exception";
    } catch (const vesk::exc::Exc& e) {
      EXPECT_EQ(e.getMsg(), "Could not write to stream.\n");
    }
  }
}

}  // namespace
