/*
 * Exercises the FORCE ordering: the ranking helper sort_by, the iteration limit, the gain over the
 * read order and the nets with nothing to pull together. genForceOrder leaves its results in its
 * own members, while genForcePlOrder and genForceTrOrder return just one of the two orderings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

#include "TestNets.h"
#include "analyser/net/ptnet_order/EventSpan.h"
#include "analyser/net/ptnet_order/ForceOrder.h"
#include "analyser/net/ptnet_order/SimplePlOrders.h"

using namespace kelvor::ptnet;
using kelvor::test::Names;
using kelvor::test::namesOf;
using kelvor::test::TestNet;

TEST(ForceOrder, SortByRanksValuesWithTolerance) {
  // 0 and below rank last; values within 2^-52 of each other are equal.
  std::vector<unsigned long> positions(6, 0);
  // Index 0 lies one step above index 4 and still keeps its place before it.
  const std::vector<double> values = {0.5 + DBL_EPSILON / 2, 0.0, -1.0, 0.2, 0.5, 0.3};
  // positions[i] receives the rank of values[i], not the index found at rank i: 0.2 at index 3
  // gets rank 0, 0.3 at index 5 gets rank 1, and 0.0 and -1.0 get the last ranks 4 and 5.
  sort_by(positions, values);
  EXPECT_EQ(positions, (std::vector<unsigned long>{2, 4, 5, 0, 3, 1}));
}

TEST(ForceOrder, ConstantSpansStopAfterTwelveIterations) {
  TestNet n;
  n.places("p", 2);
  n.trans("t");
  n.pt("p0", "t");
  n.tp("t", "p1");
  genForceOrder force;
  force(n.net(), false);
  // With two places under one transition the span is 2 / 2 = 1 in any order, so no iteration can
  // improve it.
  EXPECT_EQ(force.iterations, 12u);
  EXPECT_EQ(namesOf(*force.placeOrdering), (Names{"p0", "p1"}));
  EXPECT_EQ(namesOf(*force.transOrdering), (Names{"t"}));
}

TEST(ForceOrder, PullsPlacesOfOneTransitionTogether) {
  // Read order interleaves two independent loops a0 <-> a1, b0 <-> b1.
  TestNet n;
  for (const char* p : {"a0", "b0", "a1", "b1"}) n.place(p);
  for (const char* t : {"ta", "ua", "tb", "ub"}) n.trans(t);
  n.pt("a0", "ta");
  n.tp("ta", "a1");
  n.pt("a1", "ua");
  n.tp("ua", "a0");
  n.pt("b0", "tb");
  n.tp("tb", "b1");
  n.pt("b1", "ub");
  n.tp("ub", "b0");
  auto places = genForcePlOrder(n.net());
  auto plain = genPlainPlOrder(n.net());
  // In the read order each transition spans 3 positions, 12 / 16 = 0.75; with both loops kept
  // together each spans 2, 8 / 16 = 0.5.
  EXPECT_LT(calcEventSpan(n.net(), *places), calcEventSpan(n.net(), *plain));
  // The cast to int keeps the differences below from wrapping around when the first position is
  // the smaller one.
  const auto pos = [&](const char* p) { return static_cast<int>(places->getIdx(n.p(p))); };
  EXPECT_EQ(std::abs(pos("a0") - pos("a1")), 1);
  EXPECT_EQ(std::abs(pos("b0") - pos("b1")), 1);
  EXPECT_EQ(genForceTrOrder(n.net())->size(), 4u);
}

TEST(ForceOrder, NetsWithoutTransitionsOrPlacesKeepTheReadOrder) {
  TestNet n;
  n.places("p", 3);
  EXPECT_EQ(namesOf(*genForcePlOrder(n.net())), (Names{"p0", "p1", "p2"}));
  TestNet t;
  t.trans("t0");
  t.trans("t1");
  EXPECT_EQ(namesOf(*genForceTrOrder(t.net())), (Names{"t0", "t1"}));
  EXPECT_EQ(genForcePlOrder(t.net())->size(), 0u);
}
