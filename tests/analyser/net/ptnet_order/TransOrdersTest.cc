/*
 * Checks the transition orderings: by name or as read, two greedy orders that start from a
 * marking, and one derived from a place ordering. The greedy orders repeatedly take transitions
 * whose pre places are marked and then treat their post places as marked, so one transition can
 * open the way for the next. Transitions that do not pass are appended at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestNets.h"
#include "analyser/net/ptnet/Marking.h"
#include "analyser/net/ptnet_order/TransOrders.h"
#include "common/exc/Exc.h"

using namespace kelvor::ptnet;
using kelvor::test::Names;
using kelvor::test::namesOf;
using kelvor::test::placeOrder;
using kelvor::test::TestNet;
using Arc = kelvor::ptnet::PTArc;

TEST(TransOrders, ByNameAndAsRead) {
  TestNet n;
  for (const char* t : {"t2", "a1", "t10", "T1", "t1"}) n.trans(t);
  EXPECT_EQ(namesOf(*genPlainTrOrder(n.net())), (Names{"t2", "a1", "t10", "T1", "t1"}));
  EXPECT_EQ(namesOf(*genLexTrOrder(n.net())), (Names{"T1", "a1", "t1", "t10", "t2"}));
  EXPECT_EQ(namesOf(*genAlphaNumTrOrder(n.net())), (Names{"T1", "a1", "t1", "t2", "t10"}));

  TestNet empty;
  empty.places("p", 2);
  PTNetBasicMarking m0(empty.net());
  auto places = placeOrder(empty.net(), {"p0", "p1"});
  // The owners are released because an initializer list of unique_ptr could not be moved from. The
  // loop deletes the pointers itself, and its check is non-fatal so that the delete is still
  // reached.
  for (auto* ordering : {genPlainTrOrder(empty.net()).release(), genRandomTrOrder(empty.net()).release(),
                         genQuelmTrOrder(empty.net(), m0).release(), genQuelmTrOrder2(empty.net(), m0).release(),
                         genSaturationTrOrder(empty.net(), places).release()}) {
    EXPECT_EQ(ordering->size(), 0u);
    delete ordering;
  }
}

TEST(TransOrders, FirstGreedyOrder) {
  // p0 -> t1 -> p1 -> t0 -> p2, a token on p0: t0 waits for the next pass.
  TestNet n;
  n.place("p0", 1);
  n.place("p1");
  n.place("p2");
  n.trans("t0");
  n.trans("t1");
  n.pt("p0", "t1");
  n.tp("t1", "p1");
  n.pt("p1", "t0");
  n.tp("t0", "p2");
  PTNetBasicMarking m0(n.net());
  // t0 comes first in the net but needs p1, which is unmarked until t1 has been taken; hence t1,
  // then t0.
  EXPECT_EQ(namesOf(*genQuelmTrOrder(n.net(), m0)), (Names{"t1", "t0"}));

  // Nothing marked: nothing passes, the net order stays.
  TestNet cold;
  cold.places("p", 2);
  cold.trans("a");
  cold.trans("b");
  cold.pt("p1", "a");
  cold.pt("p0", "b");
  PTNetBasicMarking none(cold.net());
  EXPECT_EQ(namesOf(*genQuelmTrOrder(cold.net(), none)), (Names{"a", "b"}));

  // An inhibitor-only transition passes at once; an excluded one (an
  // inhibitor bound at its ordinary demand) and a dead one go last.
  TestNet mixed;
  mixed.place("m", 2);
  mixed.trans("never");
  mixed.trans("dead")->setDead(true);
  mixed.trans("inh");
  mixed.trans("plain");
  // The ordinary arc demands at least 2 tokens on m and the inhibitor arc fewer than 2, so no
  // marking satisfies both.
  mixed.pt("m", "never", 2);
  mixed.pt("m", "never", 2, Arc::inhibitorArc);
  mixed.pt("m", "dead");
  // m holds 2 tokens, above this bound of 1, yet the transition is still expected first: the order
  // does not test inhibitor arcs against the marking.
  mixed.pt("m", "inh", 1, Arc::inhibitorArc);
  mixed.pt("m", "plain");
  PTNetBasicMarking mm(mixed.net());
  EXPECT_EQ(namesOf(*genQuelmTrOrder(mixed.net(), mm)), (Names{"inh", "plain", "never", "dead"}));
  EXPECT_EQ(namesOf(*genQuelmTrOrder2(mixed.net(), mm)), (Names{"inh", "plain", "never", "dead"}));
}

TEST(TransOrders, SecondGreedyOrderTakesMostPreArcsFirst) {
  TestNet n;
  n.place("a", 1);
  n.place("b", 1);
  n.place("c", 1);
  n.place("out");
  n.trans("two");
  n.trans("three");
  n.trans("twoAgain");
  n.trans("later");
  n.pt("a", "two");
  n.pt("b", "two");
  n.pt("a", "three");
  n.pt("b", "three");
  n.pt("c", "three");
  n.pt("b", "twoAgain");
  n.pt("c", "twoAgain");
  n.pt("out", "later");
  n.tp("twoAgain", "out");
  PTNetBasicMarking m0(n.net());
  // "three" has three pre arcs and goes first. "two" and "twoAgain" tie at two and keep net order,
  // though they share places with "three": taking a transition does not use up marks. "later" must
  // wait for "twoAgain" to mark out.
  EXPECT_EQ(namesOf(*genQuelmTrOrder2(n.net(), m0)), (Names{"three", "two", "twoAgain", "later"}));
}

TEST(TransOrders, SecondGreedyOrderPlacesSourcesOnceAfterTheOthers) {
  // "source" has no pre arcs: it passes with count 0 and is taken once no
  // transition with pre arcs passes; what it marks then follows.
  TestNet n;
  n.place("m", 1);
  n.place("fed");
  n.trans("source");
  n.trans("a");
  n.trans("b");
  n.trans("needsFed");
  n.tp("source", "fed");
  n.pt("m", "a");
  n.pt("m", "b");
  n.pt("fed", "needsFed");
  PTNetBasicMarking m0(n.net());
  auto ordering = genQuelmTrOrder2(n.net(), m0);
  EXPECT_EQ(namesOf(*ordering), (Names{"a", "b", "source", "needsFed"}));
  // getIdx throws for an element without a position, so this proves that no transition was lost.
  for (const auto* t : n.net().getTrans()) EXPECT_NO_THROW(ordering->getIdx(t));
  // Two sources only: each exactly once.
  TestNet s;
  s.trans("s0");
  s.trans("s1");
  PTNetBasicMarking none(s.net());
  EXPECT_EQ(namesOf(*genQuelmTrOrder2(s.net(), none)), (Names{"s0", "s1"}));
  EXPECT_EQ(namesOf(*genQuelmTrOrder(s.net(), none)), (Names{"s0", "s1"}));
}

TEST(TransOrders, SaturationOrder) {
  TestNet n;
  n.places("p", 4);
  for (const char* t : {"t12", "t13", "t23", "t23b", "idle", "t0"}) n.trans(t);
  auto both = [&](const char* t, const char* a, const char* b) {
    n.pt(a, t);
    n.tp(t, b);
  };
  both("t12", "p1", "p2");
  both("t13", "p1", "p3");
  both("t23", "p2", "p3");
  both("t23b", "p3", "p2");
  n.pt("p0", "t0");
  auto places = placeOrder(n.net(), {"p0", "p1", "p2", "p3"});
  // Transitions on higher positions come first: t23 and t23b touch 2 and 3, t13 touches 1 and 3,
  // t12 touches 1 and 2. t23 and t23b tie and keep net order.
  EXPECT_EQ(namesOf(*genSaturationTrOrder(n.net(), places)), (Names{"t23", "t23b", "t13", "t12", "idle", "t0"}));

  // p3 has no position here although t13, t23 and t23b touch it, so the ordering must fail rather
  // than guess one.
  auto partial = placeOrder(n.net(), {"p0", "p1", "p2"});
  try {
    genSaturationTrOrder(n.net(), partial);
    ADD_FAILURE() << "no exception";
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "getting unordered element");
  }
}
