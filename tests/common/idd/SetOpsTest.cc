/*
 * Checks union, intersection, difference and complement of interval diagrams against plain
 * std::set arithmetic. Random markings become diagrams through single() and build(), and
 * expectSet() then asks each result about a grid of markings. Because equal sets share one root in
 * the table, many checks simply compare root numbers. The fixture sets up the static table before
 * a test and drops it afterwards; the last test works without a table.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "IddTestSupport.h"
#include "common/idd/Diff.h"
#include "common/idd/Intsec.h"
#include "common/idd/Neg.h"
#include "common/idd/Unio.h"

namespace {

using kelvor::test::holds;
using kelvor::test::listOf;
using vesk::idd::Idd;
using Marking = std::vector<uint32_t>;
using Explicit = std::set<Marking>;

constexpr uint32_t kVars = 3;
constexpr uint32_t kMaxVal = 3;    // values of the random sets
constexpr uint32_t kProbeVal = 5;  // values probed, beyond kMaxVal to see unbounded tails

class SetOps : public ::testing::Test {
 protected:
  // The table is given the address of dict_, a member of the fixture, which is destroyed after
  // TearDown has called done().
  void SetUp() override { Idd::init(&dict_, kelvor::test::smallPreset()); }
  void TearDown() override { Idd::done(); }
  vesk::dd::BasicDictionary dict_{kVars};
};

// Starts with the full set and narrows it by one variable at a time; {2, 0, 1} ends as the one
// marking with these three values. An empty marking would leave the full set.
Idd single(const Marking& m) {
  Idd s(Idd::ALL);
  for (uint32_t v = 0; v < m.size(); ++v) s = vesk::idd::intsec(s, Idd(Idd::EQUAL, v, m[v]));
  return s;
}

// The union starts from the empty set, so an empty e gives the empty diagram.
Idd build(const Explicit& e) {
  Idd s;
  for (const Marking& m : e) s = vesk::idd::unio(s, single(m));
  return s;
}

// Up to 30 draws from 4 * 4 * 4 = 64 possible markings; duplicates merge. A count of 0 is
// possible, so the operations also meet empty operands.
Explicit randomSet(std::mt19937& rng) {
  Explicit e;
  std::uniform_int_distribution<uint32_t> val(0, kMaxVal);
  const uint32_t n = std::uniform_int_distribution<uint32_t>(0, 30)(rng);
  for (uint32_t i = 0; i < n; ++i) e.insert({val(rng), val(rng), val(rng)});
  return e;
}

// Compares the diagram with a predicate on every probed marking.
template <class P>
void expectSet(const Idd& d, P inSet, const char* what) {
  Marking m(kVars);
  // Six values for three variables are 216 probes. A failing ASSERT returns from this helper only,
  // so the calling test goes on with its next check.
  for (m[0] = 0; m[0] <= kProbeVal; ++m[0])
    for (m[1] = 0; m[1] <= kProbeVal; ++m[1])
      for (m[2] = 0; m[2] <= kProbeVal; ++m[2])
        ASSERT_EQ(holds(d.getRoot(), m), inSet(m)) << what << " at " << m[0] << "," << m[1] << "," << m[2];
}

TEST_F(SetOps, RandomisedAgainstExplicitSets) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 150; ++round) {
    const Explicit ea = randomSet(rng);
    const Explicit eb = randomSet(rng);
    const Idd a = build(ea);
    const Idd b = build(eb);
    auto inA = [&](const Marking& m) { return ea.count(m) != 0; };
    auto inB = [&](const Marking& m) { return eb.count(m) != 0; };
    expectSet(a, inA, "a");
    const Idd u = vesk::idd::unio(a, b);
    const Idd i = vesk::idd::intsec(a, b);
    const Idd d = vesk::idd::diff(a, b);
    const Idd n = vesk::idd::neg(a);
    expectSet(
        u, [&](const Marking& m) { return inA(m) || inB(m); }, "union");
    expectSet(
        i, [&](const Marking& m) { return inA(m) && inB(m); }, "intersection");
    expectSet(
        d, [&](const Marking& m) { return inA(m) && !inB(m); }, "difference");
    expectSet(
        n, [&](const Marking& m) { return !inA(m); }, "complement");
    // Canonical: equal sets, however built, are one root.
    EXPECT_EQ(vesk::idd::neg(n).getRoot(), a.getRoot());
    // De Morgan: the complement of the intersection of both complements is the union, and it must
    // end at the same root, not merely hold the same markings.
    EXPECT_EQ(vesk::idd::neg(vesk::idd::intsec(vesk::idd::neg(a), vesk::idd::neg(b))).getRoot(), u.getRoot());
    // The difference is also a cut with the complement of b.
    EXPECT_EQ(vesk::idd::intsec(a, vesk::idd::neg(b)).getRoot(), d.getRoot());
    Explicit eu = ea;
    eu.insert(eb.begin(), eb.end());
    EXPECT_EQ(build(eu).getRoot(), u.getRoot());
    // Runs in rounds 39, 79 and 119. The handles are still alive, so their nodes must survive the
    // collection, and a new union must find the old root again. The capture keeps the collector's
    // output out of the test log.
    if (round % 40 == 39) {
      testing::internal::CaptureStdout();
      Idd::gc();
      testing::internal::GetCapturedStdout();
      expectSet(
          u, [&](const Marking& m) { return inA(m) || inB(m); }, "union after gc");
      EXPECT_EQ(vesk::idd::unio(a, b).getRoot(), u.getRoot());
    }
  }
}

TEST_F(SetOps, TerminalAndSelfCases) {
  // Variable 0 equal to 2, or variable 2 above 4: a set that skips variable 1 and has no upper
  // limit.
  const Idd a = vesk::idd::unio(Idd(Idd::EQUAL, 0, 2), Idd(Idd::GREATER, 2, 4));
  const uint32_t r = a.getRoot();
  EXPECT_EQ(vesk::idd::unio(a, a).getRoot(), r);
  EXPECT_EQ(vesk::idd::intsec(a, a).getRoot(), r);
  EXPECT_TRUE(vesk::idd::empty(vesk::idd::diff(a, a)));
  EXPECT_EQ(vesk::idd::unio(a, vesk::idd::neg(a)).getRoot(), Idd::ALL);
  EXPECT_TRUE(vesk::idd::empty(vesk::idd::intsec(a, vesk::idd::neg(a))));
  EXPECT_TRUE(vesk::idd::equal(vesk::idd::diff(Idd(Idd::ALL), a), vesk::idd::neg(a)));
  EXPECT_EQ(vesk::idd::neg(Idd(Idd::EMPTY)).getRoot(), Idd::ALL);
  EXPECT_EQ(vesk::idd::neg(Idd(Idd::ALL)).getRoot(), Idd::EMPTY);
}

TEST_F(SetOps, ShapesOfResults) {
  // variable 0 at least 2, and variable 1 below 3
  const Idd second(Idd::LESS, 1, 3);
  const Idd i = vesk::idd::intsec(Idd(Idd::GREATER_EQUAL, 0, 2), second);
  EXPECT_EQ(Idd::getNode(i.getRoot()).level, 0u);
  // A node has one child more than it has bounds. Here the values 0 and 1 lead to the empty
  // terminal 0, and from 2 on the path goes to the node of variable 1.
  EXPECT_EQ(listOf(Idd::getNode(i.getRoot()).bounds), (std::vector<uint32_t>{2}));
  EXPECT_EQ(listOf(Idd::getNode(i.getRoot()).children), (std::vector<uint32_t>{0, second.getRoot()}));
  // variable 0 equal to 2 or to 3
  const Idd u = vesk::idd::unio(Idd(Idd::EQUAL, 0, 2), Idd(Idd::EQUAL, 0, 3));
  // The intervals [2, 3) and [3, 4) lead to the same child and must merge into [2, 4). A bound
  // left at 3 would give the same set a second shape and break the comparison of roots.
  EXPECT_EQ(listOf(Idd::getNode(u.getRoot()).bounds), (std::vector<uint32_t>{2, 4}));
  EXPECT_EQ(listOf(Idd::getNode(u.getRoot()).children), (std::vector<uint32_t>{0, 1, 0}));
}

TEST_F(SetOps, HandlesAfterDoneAndSetUpAgain) {
  // This handle outlives the table it was made in, so its root number means nothing to the next
  // table.
  Idd kept(Idd::EQUAL, 0, 2);
  const uint32_t r = kept.getRoot();
  Idd::done();
  Idd::done();                                         // harmless twice
  EXPECT_THROW(vesk::idd::neg(kept), vesk::exc::Exc);  // the table is gone
  Idd::init(&dict_, kelvor::test::smallPreset());
  // A stale root is ignored by the collection and its release still works.
  testing::internal::CaptureStdout();
  Idd::gc();
  testing::internal::GetCapturedStdout();
  Idd fresh(Idd::EQUAL, 1, 1);
  EXPECT_TRUE(holds(fresh.getRoot(), {0, 1, 0}));
  // The assignment releases the old root number in the new table.
  kept = Idd(Idd::EMPTY);
  // The new table may have given the number r to fresh. Then the count of 1 belongs to fresh and
  // must survive the release of the stale handle; otherwise r has no owner.
  EXPECT_EQ(Idd::getExtRefCount(r), fresh.getRoot() == r ? 1 : 0);
}

// A plain TEST, so no fixture sets up a table. Terminals need none, and a union of two terminals
// must still work.
TEST(SetOpsUninitialised, DoneWithoutInitIsHarmless) {
  Idd::done();
  Idd::gc();
  EXPECT_FALSE(Idd::isInited());
  EXPECT_EQ(vesk::idd::unio(Idd(Idd::EMPTY), Idd(Idd::ALL)).getRoot(), Idd::ALL);
}

}  // namespace
