/*
 * Checks the comparison `alphanum_comp`, which orders digit runs by their numeric value, and
 * `alphanum_less`, the map ordering that goes with it. A table of pairs pins the result of the
 * comparison, either exactly or by sign alone, and further calls mix `std::string` and C string
 * arguments. The map test then shows how keys that compare as equal are still told apart.
 */
#include <gtest/gtest.h>

#include <map>

#include "common/auxi/AlphaNum.h"

namespace {

// Reduces a result to -1, 0 or 1, for rows that fix the order but not the size of the difference.
int sign(int v) { return (v > 0) - (v < 0); }

TEST(AlphaNum, NaturalOrder) {
  struct Case {
    const char* l;
    const char* r;
    int expected;  // the sign, or the exact value when exact is set
    bool exact;
  };
  // Differing letters return the difference of their char values: "A" against "a" is 65 - 97 =
  // -32. The byte 0x80 counts as the signed value -128, so against "a" it gives -128 - 97 = -225.
  const Case cases[] = {
      {"a2", "a10", -1, false},
      {"a10", "a2", 1, false},
      {"x", "x", 0, false},
      {"", "a", -1, true},
      {"a", "", 1, true},
      {"", "", 0, true},
      {"a01", "a1", 0, true},
      {"007", "7", 0, true},
      {"1", "a", -1, true},
      {"a", "1", 1, true},
      {"t1_2", "t1_10", -1, false},
      {"A", "a", -32, true},
      {"abc", "abd", -1, true},
      {"a1", "a1b", -1, true},
      {"p10x", "p10", 1, true},
      {"12", "12a", -1, true},
      {"a99999999999", "a1", 1, false},
      {"a1", "a99999999999", -1, false},
      {"\x80", "a", -225, true},
  };
  for (const auto& c : cases) {
    int got = zimq::alphanum_comp(c.l, c.r);
    if (c.exact)
      EXPECT_EQ(got, c.expected) << c.l << " vs " << c.r;
    else
      EXPECT_EQ(sign(got), c.expected) << c.l << " vs " << c.r;
  }
  EXPECT_LT(zimq::alphanum_comp(std::string("p2"), "p10"), 0);
  EXPECT_LT(zimq::alphanum_comp("p2", std::string("p10")), 0);
  EXPECT_LT(zimq::alphanum_comp(std::string("p2"), std::string("p10")), 0);
}

TEST(AlphaNum, EqualInNaturalOrderStayDistinctKeys) {
  // `alphanum_comp` returns 0 for "a01" and "a1", so the ordering needs a tie-break of its own.
  // Without one the second insertion would overwrite the first and the map would hold three names.
  std::map<std::string, int, zimq::alphanum_less> names;
  names["a1"] = 1;
  names["a01"] = 2;
  names["a10"] = 3;
  names["a2"] = 4;
  ASSERT_EQ(names.size(), 4u);
  std::vector<std::string> order;
  for (const auto& [name, value] : names) order.push_back(name);
  EXPECT_EQ(order, (std::vector<std::string>{"a01", "a1", "a2", "a10"}));
}

}  // namespace
