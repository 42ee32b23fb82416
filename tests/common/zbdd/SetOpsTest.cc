/*
 * Runs the set operations on zero-suppressed diagrams and on plain std::set masks, then walks the
 * diagrams back into masks to compare the two. Where equal sets are expected, root numbers are
 * often compared directly, because equal sets must share one root. The node table is global to the
 * package, so each test brackets its work with init and done: through the fixture, or by hand when
 * it needs another variable count or table size. Seeds are fixed, so a failure repeats with the
 * same standard library.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>

#include "ZbddTestSupport.h"

namespace {

using kelvor::test::Markings;
using kelvor::test::markingsOf;
using kelvor::test::setOf;
using vesk::zbdd::Zbdd;

class ZbddSetOps : public testing::Test {
 protected:
  void SetUp() override { Zbdd::init(&dict_, kelvor::test::smallZbddPreset()); }
  void TearDown() override { Zbdd::done(); }
  static constexpr uint32_t kVars = 6;
  vesk::dd::BasicDictionary dict_{kVars};
};

Markings setUnion(const Markings& a, const Markings& b) {
  Markings r = a;
  r.insert(b.begin(), b.end());
  return r;
}
Markings setIntsec(const Markings& a, const Markings& b) {
  Markings r;
  // Needs both inputs in ascending order, which std::set iteration gives.
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::inserter(r, r.end()));
  return r;
}
Markings setDiff(const Markings& a, const Markings& b) {
  Markings r;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(r, r.end()));
  return r;
}

// Against explicit sets of markings: the operations and the canonical form
// (equal sets have equal roots), with skipped variables read as 0.
TEST_F(ZbddSetOps, MatchBruteForceOnRandomSets) {
  std::mt19937 rng(7);
  const Markings all = kelvor::test::allMarkings(kVars);
  for (int round = 0; round < 150; ++round) {
    const Markings ma = kelvor::test::randomMarkings(rng, kVars);
    // Every fifth round reuses ma, since two random sets seldom match and equal() would hardly
    // ever be tested for true. b is still built separately from a.
    const Markings mb = round % 5 == 0 ? ma : kelvor::test::randomMarkings(rng, kVars);
    const Zbdd a = setOf(ma);
    const Zbdd b = setOf(mb);
    // Ends the test on failure: setOf itself relies on unio and change, so a badly built operand
    // would make the later comparisons meaningless.
    ASSERT_EQ(markingsOf(a), ma);
    EXPECT_EQ(markingsOf(vesk::zbdd::unio(a, b)), setUnion(ma, mb));
    EXPECT_EQ(markingsOf(vesk::zbdd::intsec(a, b)), setIntsec(ma, mb));
    EXPECT_EQ(markingsOf(vesk::zbdd::diff(a, b)), setDiff(ma, mb));
    EXPECT_EQ(markingsOf(vesk::zbdd::neg(a)), setDiff(all, ma));
    EXPECT_EQ(vesk::zbdd::unio(a, b).getRoot(), setOf(setUnion(ma, mb)).getRoot());
    EXPECT_EQ(vesk::zbdd::equal(a, b), ma == mb);
    const uint32_t v = static_cast<uint32_t>(round) % kVars;
    const uint32_t bit = 1u << v;
    Markings s0, s1, ch;
    // With v = 1, marking 0b000110 contains the variable, so it goes to s1 as 0b000100 with the
    // bit removed, and to ch as 0b000100 with the bit flipped. Flipping one bit maps distinct
    // markings to distinct markings, so ch always has as many as ma.
    for (uint32_t m : ma) {
      if ((m & bit) == 0) s0.insert(m);
      if ((m & bit) != 0) s1.insert(m & ~bit);
      ch.insert(m ^ bit);
    }
    EXPECT_EQ(markingsOf(vesk::zbdd::subset0(a, v)), s0);
    EXPECT_EQ(markingsOf(vesk::zbdd::subset1(a, v)), s1);
    EXPECT_EQ(markingsOf(vesk::zbdd::change(a, v)), ch);
  }
}

TEST_F(ZbddSetOps, TerminalAndIdentityCases) {
  // None of the three markings is 0, so the base shares nothing with this set until it is added by
  // a union.
  const Zbdd a = setOf({0b000001, 0b000110, 0b100000});
  const Zbdd base(Zbdd::BASE);
  EXPECT_EQ(vesk::zbdd::unio(a, Zbdd()).getRoot(), a.getRoot());
  EXPECT_EQ(vesk::zbdd::unio(a, a).getRoot(), a.getRoot());
  EXPECT_EQ(vesk::zbdd::intsec(a, a).getRoot(), a.getRoot());
  EXPECT_TRUE(vesk::zbdd::empty(vesk::zbdd::diff(a, a)));
  // The base is the one marking with nothing marked, not every marking.
  EXPECT_EQ(markingsOf(vesk::zbdd::unio(base, a)), Markings({0, 0b000001, 0b000110, 0b100000}));
  EXPECT_TRUE(vesk::zbdd::empty(vesk::zbdd::intsec(base, a)));
  EXPECT_EQ(vesk::zbdd::intsec(base, vesk::zbdd::unio(base, a)).getRoot(), 1u);
  EXPECT_EQ(vesk::zbdd::neg(Zbdd()).getRoot(), Zbdd(Zbdd::ALL).getRoot());
  EXPECT_TRUE(vesk::zbdd::empty(vesk::zbdd::neg(Zbdd(Zbdd::ALL))));
  // change builds single markings on the base and undoes itself.
  EXPECT_EQ(markingsOf(vesk::zbdd::change(base, 3)), Markings({0b001000}));
  EXPECT_EQ(vesk::zbdd::change(vesk::zbdd::change(a, 2), 2).getRoot(), a.getRoot());
  // The two sets share their first step and differ only in the second variable, 2 against 3, so
  // their roots must differ.
  const Zbdd m02 = vesk::zbdd::change(vesk::zbdd::change(base, 0), 2);
  const Zbdd m03 = vesk::zbdd::change(vesk::zbdd::change(base, 0), 3);
  EXPECT_NE(m02.getRoot(), m03.getRoot());
  EXPECT_EQ(markingsOf(m02), Markings({0b000101}));
  EXPECT_EQ(markingsOf(m03), Markings({0b001001}));
  for (uint32_t v = 0; v < kVars; ++v) {
    EXPECT_TRUE(vesk::zbdd::empty(vesk::zbdd::subset1(base, v)));
    EXPECT_EQ(vesk::zbdd::subset0(base, v).getRoot(), 1u);
  }
  // Variables run from 0 to kVars - 1, so kVars is the first index out of range.
  EXPECT_THROW(vesk::zbdd::change(a, kVars), vesk::exc::Exc);
}

// Entries of the single-variable cache serve only the variable they were
// computed for.
TEST_F(ZbddSetOps, SingleVariableResultsDoNotMixVariables) {
  const Markings ma = {0b000011, 0b000101, 0b001000, 0b110000};
  const Zbdd a = setOf(ma);
  // The second pass repeats the same calls on the same root, when answers may come from the cache.
  // For v = 0, change gives {0b000010, 0b000100, 0b001001, 0b110001} and subset1 gives {0b000010,
  // 0b000100}.
  for (int rep = 0; rep < 2; ++rep) {
    for (uint32_t v = 0; v < kVars; ++v) {
      Markings ch;
      for (uint32_t m : ma) ch.insert(m ^ (1u << v));
      EXPECT_EQ(markingsOf(vesk::zbdd::change(a, v)), ch) << v;
      Markings s1;
      for (uint32_t m : ma) {
        if ((m >> v) & 1u) s1.insert(m & ~(1u << v));
      }
      EXPECT_EQ(markingsOf(vesk::zbdd::subset1(a, v)), s1) << v;
    }
  }
}

// With no variables the only marking is 0, so the base is already the full set: its complement is
// empty, and the complement of the empty set is the base, root 1.
TEST(ZbddSetOpsNoVariables, ComplementOfTheBase) {
  vesk::dd::BasicDictionary dict(0);
  Zbdd::init(&dict, kelvor::test::smallZbddPreset());
  EXPECT_TRUE(vesk::zbdd::empty(vesk::zbdd::neg(Zbdd(Zbdd::BASE))));
  EXPECT_EQ(vesk::zbdd::neg(Zbdd()).getRoot(), 1u);
  Zbdd::done();
}

// A full table is collected (and grown) once between two runs of the
// operation; the result is the same as with room to spare.
TEST(ZbddSetOpsFullTable, RetryAfterCollection) {
  vesk::dd::BasicDictionary dict(8);
  Zbdd::init(&dict, kelvor::test::smallZbddPreset(64 * 64));  // 66 records
  std::mt19937 rng(3);
  const Markings ma = kelvor::test::randomMarkings(rng, 8);
  const Markings mb = kelvor::test::randomMarkings(rng, 8);
  testing::internal::CaptureStdout();
  const Zbdd a = setOf(ma);
  const Zbdd b = setOf(mb);
  const Zbdd u = vesk::zbdd::unio(a, b);
  const Zbdd n = vesk::zbdd::neg(u);
  testing::internal::GetCapturedStdout();
  // These two checks prove that the table really filled up and grew past its first 66 records;
  // without them the test could pass with no retry at all.
  EXPECT_GT(Zbdd::getGcNr(), 0u);
  EXPECT_GT(Zbdd::getNodesNr(), 66u);
  EXPECT_EQ(markingsOf(u), setUnion(ma, mb));
  EXPECT_EQ(markingsOf(n), setDiff(kelvor::test::allMarkings(8), setUnion(ma, mb)));
  Zbdd::done();
}

}  // namespace
