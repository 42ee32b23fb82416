/*
 * Checks the questions that can be put to an interval diagram: number of states, greatest token
 * sum, greatest value per variable, boundedness, node count, single state and picked state. Small
 * sets with results worked out by hand come first, then random sets are compared with an explicit
 * std::set of markings. The diagrams live in one static table behind Idd, so a test calls init()
 * with its number of variables before it makes a handle, and TearDown drops the table after the
 * test's local handles are gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <sstream>

#include "IddTestSupport.h"
#include "common/idd/MaxState.h"
#include "common/idd/MaxVals.h"
#include "common/idd/PickState.h"
#include "common/idd/Shape.h"
#include "common/idd/StateNr.h"

namespace {

using kelvor::test::buildSet;
using kelvor::test::Explicit;
using kelvor::test::explicitOf;
using kelvor::test::Marking;
using vesk::idd::Idd;

class Queries : public ::testing::Test {
 protected:
  // The table receives a bare pointer to the dictionary, so dict_ has to live as long as the table
  // does. A second init() in one test needs Idd::done() first, because the assignment destroys the
  // old dictionary.
  void init(uint32_t vars) {
    dict_ = std::make_unique<vesk::dd::BasicDictionary>(vars);
    Idd::init(dict_.get(), kelvor::test::smallPreset());
  }
  void TearDown() override { Idd::done(); }
  std::unique_ptr<vesk::dd::BasicDictionary> dict_;
};

// Goes through operator<<, so numbers from 1000 up come out with commas and a power of ten in
// brackets, while 100 stays "100".
std::string text(const vesk::aux::LongInt& n) {
  std::ostringstream os;
  os << n;
  return os.str();
}

TEST_F(Queries, HundredIndependentVariables) {
  init(100);
  Idd s(Idd::ALL);
  // Each step leaves variable v the values 0 and 1. That gives 2^100 states, a greatest sum of 100
  // and one node per variable.
  for (uint32_t v = 0; v < 100; ++v) s = vesk::idd::intsec(s, Idd(Idd::LESS, v, 2));
  EXPECT_EQ(text(vesk::idd::getStateNr(s)), "1,267,650,600,228,229,401,496,703,205,376 (30)");
  EXPECT_EQ(text(vesk::idd::getMaxState(s)), "100");
  EXPECT_EQ(vesk::idd::getNodeNr(s), 100u);
  EXPECT_TRUE(vesk::idd::isBounded(s));
}

TEST_F(Queries, BoxOfTwoVariables) {
  init(2);
  // p in {0, 1, 2}, q in [3, 5)
  const Idd s =
      vesk::idd::intsec(Idd(Idd::LESS, 0, 3), vesk::idd::intsec(Idd(Idd::GREATER_EQUAL, 1, 3), Idd(Idd::LESS, 1, 5)));
  // Three values of p times two of q make 6 states. The greatest sum happens to be 6 as well, from
  // p = 2 and q = 4; the mask {false, true} leaves p out and gives 4.
  EXPECT_EQ(text(vesk::idd::getStateNr(s)), "6");
  EXPECT_EQ(text(vesk::idd::getMaxState(s)), "6");
  EXPECT_EQ(text(vesk::idd::getMaxState(s, {false, true})), "4");
  EXPECT_EQ(vesk::idd::getMaxVals(s), (std::vector<uint32_t>{2, 4}));
  EXPECT_EQ(vesk::idd::getMaxVal(s), 4u);
  EXPECT_EQ(vesk::idd::getNodeNr(s), 2u);
}

TEST_F(Queries, EmptySetAndTerminals) {
  init(2);
  // A handle made without arguments is the empty set.
  const Idd none;
  EXPECT_EQ(text(vesk::idd::getStateNr(none)), "0");
  EXPECT_EQ(text(vesk::idd::getMaxState(none)), "0");
  EXPECT_TRUE(vesk::idd::empty(vesk::idd::pickState(none)));
  // Terminals are not counted as nodes, so both the empty and the full set have none.
  EXPECT_EQ(vesk::idd::getNodeNr(none), 0u);
  EXPECT_EQ(vesk::idd::getNodeNr(Idd(Idd::ALL)), 0u);
  EXPECT_FALSE(vesk::idd::isSingleState(none));
  EXPECT_FALSE(vesk::idd::isSingleState(Idd(Idd::ALL)));
  // Every variable unconstrained: the smallest marking is all zeros.
  EXPECT_EQ(explicitOf(vesk::idd::pickState(Idd(Idd::ALL)).getRoot(), 2, 3), (Explicit{{0, 0}}));
}

TEST_F(Queries, UnboundedSets) {
  init(2);
  // p > 2 with q = 1, or p = 0 with q = 4: p is unbounded, q is not.
  const Idd s = vesk::idd::unio(vesk::idd::intsec(Idd(Idd::GREATER, 0, 2), Idd(Idd::EQUAL, 1, 1)),
                                vesk::idd::intsec(Idd(Idd::EQUAL, 0, 0), Idd(Idd::EQUAL, 1, 4)));
  // p has no upper limit, so there is no finite count. The masked maximum throws too, although its
  // mask selects just the bounded q.
  EXPECT_THROW(vesk::idd::getStateNr(s), vesk::exc::Exc);
  EXPECT_THROW(vesk::idd::getMaxState(s, {false, true}), vesk::exc::Exc);
  EXPECT_FALSE(vesk::idd::isBounded(s));
  // A query that leaves by an exception must still clear its marks, or the next walk over the
  // nodes would start from wrong ones.
  EXPECT_EQ(kelvor::test::markedNodes(), 0u);
  // One node for p and two for q, since q = 1 and q = 4 are different subsets.
  EXPECT_EQ(vesk::idd::getNodeNr(s), 3u);
  // Unlike the counts, getMaxVals does not throw: ~0u stands for a variable without a limit, and q
  // gets the greater of 1 and 4.
  EXPECT_EQ(vesk::idd::getMaxVals(s), (std::vector<uint32_t>{~0u, 4}));
  // q unbounded below one node and bounded below the other still reads oo.
  const Idd t = vesk::idd::unio(vesk::idd::intsec(Idd(Idd::EQUAL, 0, 0), Idd(Idd::GREATER, 1, 1)),
                                vesk::idd::intsec(Idd(Idd::EQUAL, 0, 1), Idd(Idd::EQUAL, 1, 7)));
  EXPECT_EQ(vesk::idd::getMaxVals(t), (std::vector<uint32_t>{1, ~0u}));
  EXPECT_EQ(vesk::idd::getMaxVal(t), ~0u);
  try {
    vesk::idd::getStateNr(t);
    ADD_FAILURE() << "no exception";
  } catch (const vesk::exc::Exc& e) {
    // Searches for a part of the text, so the message may carry more around it.
    EXPECT_NE(std::string(e.what()).find("unbounded place met in getStateNr\n"), std::string::npos);
  }
  // A variable without any node.
  EXPECT_FALSE(vesk::idd::isBounded(Idd(Idd::EQUAL, 0, 3)));
}

TEST_F(Queries, SingleStates) {
  init(1);
  EXPECT_TRUE(vesk::idd::isSingleState(Idd(Idd::EQUAL, 0, 3)));
  EXPECT_FALSE(vesk::idd::isSingleState(vesk::idd::unio(Idd(Idd::EQUAL, 0, 3), Idd(Idd::EQUAL, 0, 4))));
  EXPECT_FALSE(vesk::idd::isSingleState(Idd(Idd::GREATER, 0, 3)));
  // The one-variable table has to go before init(2) replaces its dictionary. The handles above
  // were temporaries and no longer exist.
  Idd::done();
  init(2);
  // Variable 0 is skipped.
  EXPECT_FALSE(vesk::idd::isSingleState(Idd(Idd::EQUAL, 1, 3)));
  EXPECT_TRUE(vesk::idd::isSingleState(kelvor::test::singleMarking({0, 3})));
}

// Random bounded sets against explicit counts, sums, maxima and picks.
TEST_F(Queries, RandomisedAgainstExplicitSets) {
  constexpr uint32_t kVars = 4;
  init(kVars);
  // The fixed seed repeats the same sets on each run with the same library, so a round number in a
  // failure can be looked up again.
  std::mt19937 rng(77);
  auto pick = [&](uint32_t lo, uint32_t hi) { return std::uniform_int_distribution<uint32_t>(lo, hi)(rng); };
  for (int round = 0; round < 150; ++round) {
    Explicit e;
    const uint32_t n = pick(1, 30);
    // Equal markings merge, so e may hold fewer than n entries but at least one. Braces evaluate
    // the draws from left to right, which keeps the sequence fixed.
    for (uint32_t i = 0; i < n; ++i) e.insert({pick(0, 5), pick(0, 2), pick(0, 6), pick(0, 3)});
    const Idd s = buildSet(e);
    std::vector<bool> mask(kVars);
    for (uint32_t v = 0; v < kVars; ++v) mask[v] = pick(0, 1) == 1;
    std::vector<uint32_t> maxVals(kVars, 0);
    uint32_t maxSum = 0;
    uint32_t maxMasked = 0;
    for (const Marking& m : e) {
      uint32_t sum = 0;
      uint32_t masked = 0;
      for (uint32_t v = 0; v < kVars; ++v) {
        maxVals[v] = std::max(maxVals[v], m[v]);
        sum += m[v];
        masked += mask[v] ? m[v] : 0;
      }
      maxSum = std::max(maxSum, sum);
      maxMasked = std::max(maxMasked, masked);
    }
    EXPECT_EQ(vesk::idd::getStateNr(s).toString(false), std::to_string(e.size())) << round;
    // Masked first: the full sum must not reuse the masked call's entries.
    EXPECT_EQ(vesk::idd::getMaxState(s, mask).toString(false), std::to_string(maxMasked)) << round;
    EXPECT_EQ(vesk::idd::getMaxState(s).toString(false), std::to_string(maxSum)) << round;
    EXPECT_EQ(vesk::idd::getMaxVals(s), maxVals) << round;
    EXPECT_EQ(vesk::idd::getMaxVal(s), *std::max_element(maxVals.begin(), maxVals.end())) << round;
    EXPECT_TRUE(vesk::idd::isBounded(s)) << round;
    EXPECT_EQ(vesk::idd::isSingleState(s), e.size() == 1) << round;
    const Idd p = vesk::idd::pickState(s);
    // std::set orders markings lexicographically, so *e.begin() is the smallest one, and pickState
    // must return exactly that. The limit 6 is the greatest value drawn above.
    EXPECT_EQ(explicitOf(p.getRoot(), kVars, 6), (Explicit{*e.begin()})) << round;
    EXPECT_EQ(kelvor::test::markedNodes(), 0u) << round;
  }
}

}  // namespace
