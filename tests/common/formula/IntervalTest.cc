// Intervals of token counts and their set operations.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "common/exc/Exc.h"
#include "common/formula/Interval.h"

using namespace vesk::il;

namespace {

// Goes through operator<<, so the tests compare exactly what the printer writes.
std::string str(const Interval& i) {
  std::ostringstream out;
  out << i;
  return out.str();
}

// The largest uint32_t serves as the upper bound of an interval without end. The printer shows it
// as "oo", while 4294967294, one below, is an ordinary bound and prints as a number.
constexpr uint32_t oo = INFTY;

}  // namespace

TEST(Interval, PrintsInfinityAndEmpty) {
  EXPECT_EQ(oo, 4294967295u);
  EXPECT_EQ(str({7, oo}), "[7, oo)");
  // An interval whose lower bound is not below its upper one holds no value. {3, 3} and the
  // reversed {5, 2} print alike, so the text does not tell empty intervals apart.
  EXPECT_EQ(str({3, 3}), "()");
  EXPECT_EQ(str({5, 2}), "()");
  EXPECT_EQ(str({0, 4294967294u}), "[0, 4294967294)");
}

TEST(Interval, IntersectionAndUnion) {
  struct Case {
    Interval a, b;
    bool meet;
    Interval sec;
  };
  // The upper bound is excluded, so {0, 3} and {3, 5} touch at 3 without sharing a value and do
  // not meet. Their intersection is expected as {0, 0}.
  const Case cases[] = {
      {{0, 3}, {3, 5}, false, {0, 0}},   {{2, oo}, {0, 10}, true, {2, 10}}, {{0, 5}, {3, 10}, true, {3, 5}},
      {{3, 10}, {0, 5}, true, {3, 5}},   {{4, 4}, {0, 10}, false, {0, 0}},  {{0, 10}, {2, 3}, true, {2, 3}},
      {{0, oo}, {0, oo}, true, {0, oo}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(str(c.a) + " " + str(c.b));
    EXPECT_EQ(intersecting(c.a, c.b), c.meet);
    EXPECT_EQ(intsec(c.a, c.b), c.sec);
  }
  // Touching intervals unite only when they are complements: {0, 4} and {4, oo} cover the whole
  // range, whereas {0, 3} and {3, 5} below leave everything from 5 up uncovered and raise.
  EXPECT_EQ(unio({0, 4}, {4, oo}), Interval(0, oo));
  EXPECT_EQ(unio({4, oo}, {0, 4}), Interval(0, oo));
  EXPECT_EQ(unio({0, 5}, {3, 10}), Interval(0, 10));
  try {
    unio({0, 3}, {3, 5});
    ADD_FAILURE() << "touching intervals were united";
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "not intersecting or complement intervals");
  }
}

TEST(Interval, Complements) {
  struct Case {
    Interval a;
    bool single;
    Interval first, second;
  };
  // A single complement may stand in either half: {5, oo} gives it first, {0, 5} gives it second.
  // The empty half is compared by its bounds too, so {oo, oo} and {0, 0} are not interchangeable
  // here.
  const Case cases[] = {
      {{5, oo}, true, {0, 5}, {oo, oo}}, {{0, 5}, true, {0, 0}, {5, oo}},  {{0, oo}, true, {0, 0}, {0, 0}},
      {{3, 3}, true, {0, oo}, {0, 0}},   {{2, 5}, false, {0, 2}, {5, oo}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(str(c.a));
    EXPECT_EQ(complementIsSingle(c.a), c.single);
    auto [first, second] = complement(c.a);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
  }
  EXPECT_EQ(complementSingle({5, oo}), Interval(0, 5));
  EXPECT_EQ(complementSingle({0, 5}), Interval(5, oo));
  EXPECT_EQ(complementSingle({0, oo}), Interval(0, 0));
  EXPECT_EQ(complementSingle({3, 3}), Interval(0, oo));
  try {
    // The complement is [0, 2) and [5, oo), which one interval cannot hold.
    complementSingle({2, 5});
    ADD_FAILURE() << "split complement returned";
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "can not return complement in a single interval");
  }
}

TEST(Interval, ComplementingPairs) {
  EXPECT_TRUE(complementing({0, 4}, {4, oo}));
  EXPECT_TRUE(complementing({4, oo}, {0, 4}));
  EXPECT_TRUE(complementing({0, 0}, {0, oo}));
  // Three ways to fail: 4 lies in neither interval, then 0 lies in neither, then 9 and above do.
  EXPECT_FALSE(complementing({0, 4}, {5, oo}));
  EXPECT_FALSE(complementing({1, 4}, {4, oo}));
  EXPECT_FALSE(complementing({0, 4}, {4, 9}));
}
