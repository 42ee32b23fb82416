/*
 * Checks the net interface over interval diagrams: merging of transitions with equal effect,
 * images and pre-images, dead states and their cache, and behaviour on an interrupt. A net is set
 * up first, because the interface is built on its place and transition orders. The reachable set
 * must then be handed over with assignRS before reachable states or reachable dead states are
 * asked for. The interrupt flag is global and has to be cleared again by the test that raises it.
 */
#include <gtest/gtest.h>

#include "analyser/net_dd/ALBasedNetDDInterface.h"
#include "analyser/net_dd/TestNets.h"
#include "common/exc/Interrupt.h"
#include "common/idd/StateNr.h"

using kelvor::test::IddNetDD;
using kelvor::test::PTArc;
using kelvor::test::TestNet;
using vesk::idd::Idd;

namespace {

// A builder is only kept for derived models; the interface never touches it.
vesk::functions::AbstractFunctionBuilder& noBuilder() {
  return *reinterpret_cast<vesk::functions::AbstractFunctionBuilder*>(alignof(std::max_align_t));
}

// p -> q twice (identical), q -> p once, and a transition that never fires.
TestNet twins() {
  TestNet n;
  n.place("p", 1).place("q");
  n.trans("a").in("p", "a").out("a", "q");
  n.trans("b").in("p", "b").out("b", "q");
  n.trans("c").in("q", "c").out("c", "p");
  n.trans("never").in("q", "never", 2, PTArc::inhibitorArc).in("q", "never", 2).out("never", "p");
  // This comes last because the orders are filled from the places and transitions present at the
  // time of the call.
  n.setUp();
  // The dictionary is held by a unique_ptr, so even if the net is moved out, the pointer given to
  // Idd::init stays valid.
  return n;
}

}  // namespace

TEST(NetDDInterface, MergesIdenticalTransitions) {
  TestNet n = twins();
  IddNetDD merged(*n.net, *n.plOrder, *n.trOrder, noBuilder(), true);
  ASSERT_EQ(merged.getTrNr(), 4u);
  // Records follow the transition order a, b, c, never. The first of two equal transitions takes
  // the whole count and the later one drops to 0, so the counts still add up to 4.
  EXPECT_EQ(merged.getTrDetails(0).multiplicity, 2u);
  EXPECT_EQ(merged.getTrDetails(1).multiplicity, 0u);
  EXPECT_EQ(merged.getTrDetails(2).multiplicity, 1u);
  EXPECT_EQ(merged.getTrDetails(3).multiplicity, 1u);
  // A merged record keeps its lists.
  EXPECT_EQ(merged.getTrDetails(1).al->size(), 2u);
  EXPECT_EQ(merged.getTrDetails(1).trans, n.t("b"));
  // An empty list does not remove the record: it keeps its place and multiplicity 1.
  EXPECT_EQ(merged.getTrDetails(3).al->size(), 0u);

  IddNetDD plain(*n.net, *n.plOrder, *n.trOrder, noBuilder(), false);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(plain.getTrDetails(i).multiplicity, 1u);
  // Merging changes no image.
  const Idd m0 = n.m0();
  // From (1, 0) both a and b lead to (0, 1), so leaving out b takes nothing from the union.
  EXPECT_TRUE(vesk::idd::equal(merged.img(m0), plain.img(m0)));
}

TEST(NetDDInterface, ImagesDeadStatesAndCaches) {
  TestNet n = twins();
  IddNetDD netDD(*n.net, *n.plOrder, *n.trOrder, noBuilder(), true);
  const Idd m0 = n.m0();
  // Markings are written as (p, q): m0 is (1, 0), m1 is (0, 1), and the net swings between the
  // two.
  const Idd m1 = n.asDD({{0, 1}});
  EXPECT_TRUE(vesk::idd::equal(netDD.img(m0), m1));
  EXPECT_TRUE(vesk::idd::equal(netDD.preImg(m1), m0));
  EXPECT_TRUE(vesk::idd::equal(netDD.img(m1), m0));

  // Markings enabling nothing: p = 0 and q = 0.
  EXPECT_TRUE(vesk::idd::equal(netDD.getPotDeadStates(), n.asDD({{0, 0}})));
  // Asking for the reachable set before one has been assigned throws instead of giving an empty
  // set.
  EXPECT_THROW(netDD.getReachableStates(), vesk::exc::Exc);
  try {
    netDD.getReachableDeadStates();
    FAIL();
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), std::string("may not be called before assigning of rs"));
  }

  const Idd rs = vesk::idd::unio(m0, m1);
  netDD.assignRS(rs);
  EXPECT_TRUE(netDD.isRSAssigned());
  // (1, 0) enables a and (0, 1) enables c, so neither is dead. This empty result is what a stale
  // cache would return after the next assignment.
  EXPECT_TRUE(vesk::idd::empty(netDD.getReachableDeadStates()));
  // A different set with a dead marking: recomputed.
  const Idd withDead = vesk::idd::unio(rs, n.asDD({{0, 0}}));
  netDD.assignRS(withDead);
  EXPECT_TRUE(vesk::idd::equal(netDD.getReachableDeadStates(), n.asDD({{0, 0}})));
  // The same set again keeps the cache.
  netDD.assignRS(withDead);
  EXPECT_TRUE(vesk::idd::equal(netDD.getReachableDeadStates(), n.asDD({{0, 0}})));
}

// With nothing to fire, images in both directions are empty and every marking is dead, so the
// reachable dead states are the whole assigned set.
TEST(NetDDInterface, NetWithoutTransitions) {
  TestNet n;
  n.place("p", 2);
  n.setUp();
  IddNetDD netDD(*n.net, *n.plOrder, *n.trOrder, noBuilder(), true);
  const Idd m0 = n.m0();
  EXPECT_TRUE(vesk::idd::empty(netDD.img(m0)));
  EXPECT_TRUE(vesk::idd::empty(netDD.preImg(m0)));
  EXPECT_EQ(netDD.getPotDeadStates().getRoot(), Idd::ALL);
  netDD.assignRS(m0);
  EXPECT_TRUE(vesk::idd::equal(netDD.getReachableDeadStates(), m0));
}

TEST(NetDDInterface, InterruptLeavesCachesAlone) {
  TestNet n = twins();
  IddNetDD netDD(*n.net, *n.plOrder, *n.trOrder, noBuilder(), true);
  // This image has to be computed before the flag goes up, since img throws from then on.
  netDD.assignRS(vesk::idd::unio(n.m0(), netDD.img(n.m0())));
  PROG_WAS_INTERRUPTED = true;
  EXPECT_THROW(netDD.img(n.m0()), vesk::exc::InterruptExc);
  EXPECT_THROW(netDD.getReachableDeadStates(), vesk::exc::InterruptExc);
  // EXPECT_THROW carries on after a failure, so the flag is cleared in any case and does not leak
  // into later tests.
  PROG_WAS_INTERRUPTED = false;
  // The aborted call must not have stored a partial result as the dead states; computed afresh,
  // the set is empty.
  EXPECT_TRUE(vesk::idd::empty(netDD.getReachableDeadStates()));
}
