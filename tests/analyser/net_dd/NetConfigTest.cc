/*
 * Builds small nets in code and checks what the interval configuration derives from them: action
 * lists, enabling sets, marking diagrams, dictionaries and the reverse-boundedness test. A net
 * gets its places, transitions and arcs first. Then setUp fixes the orders, creates the dictionary
 * and initialises the Idd package, and diagrams can be made from that point on. Expected values
 * are either written out by hand or built straight from Idd intervals.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "analyser/net_dd/PTNetIddConfig.h"
#include "analyser/net_dd/TestNets.h"
#include "common/idd/Diff.h"
#include "common/idd/Neg.h"
#include "common/idd/StateNr.h"

using kelvor::test::Cfg;
using kelvor::test::PTArc;
using kelvor::test::TestNet;
using vesk::idd::ALEl;
using vesk::idd::Idd;

TEST(NetConfig, ActionListElementsFromArcs) {
  struct Case {
    const char* what;
    void (*arcs)(TestNet&);
    // The token interval is half open, lo included and hi excluded. Read 3 with ordinary 1 gives
    // [3, kInf) because the stronger demand wins, while only the ordinary arc consumes, so the
    // shift is -1. Inhibitor 2 with ordinary 2 would need [2, 2), which is empty.
    uint32_t size, lo, hi;
    ALEl::Type type;
    int32_t shift;
    // Assigned values use a half-open interval too: reset plus output 2 leaves exactly 2 tokens,
    // hence [2, 3). The ordinary arc still demands lo = 1 although the reset makes its consumption
    // irrelevant.
    uint32_t alo, ahi;
  };
  const Case cases[] = {
      {"read 3 and ordinary 1", [](TestNet& n) { n.in("p", "t", 3, PTArc::readArc).in("p", "t", 1); }, 1, 3, ALEl::kInf,
       ALEl::SHIFT, -1, 0, 0},
      {"reset, ordinary 1 and output 2",
       [](TestNet& n) { n.in("p", "t", 0, PTArc::resetArc).in("p", "t", 1).out("t", "p", 2); }, 1, 1, ALEl::kInf,
       ALEl::ASSIGN, 0, 2, 3},
      {"inhibitor 4 alone", [](TestNet& n) { n.in("p", "t", 4, PTArc::inhibitorArc); }, 1, 0, 4, ALEl::NOP, 0, 0, 0},
      {"weights 2 in, 5 out", [](TestNet& n) { n.in("p", "t", 2).out("t", "p", 5); }, 1, 2, ALEl::kInf, ALEl::SHIFT, 3,
       0, 0},
      {"inhibitor 2 and ordinary 2 never fire",
       [](TestNet& n) { n.in("p", "t", 2, PTArc::inhibitorArc).in("p", "t", 2); }, 0, 0, 0, ALEl::NOP, 0, 0, 0},
      {"no arcs", [](TestNet&) {}, 0, 0, 0, ALEl::NOP, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TestNet n;
    n.place("p", 1).trans("t");
    c.arcs(n);
    n.setUp();
    auto al = Cfg::makeAL(n.t("t"), *n.plOrder);
    ASSERT_EQ(al->size(), c.size) << c.what;
    // An empty list means that no marking enables the transition. It results both from
    // contradictory arcs and from no arcs at all. There is no first element to look at, so the
    // loop must go on to the next case here.
    if (c.size == 0) {
      EXPECT_TRUE(vesk::idd::empty(Cfg::setEnabled(*al))) << c.what;
      EXPECT_EQ(Cfg::setNotEnabled(*al).getRoot(), Idd::ALL) << c.what;
      continue;
    }
    const ALEl& e = (*al)[0];
    EXPECT_EQ(e.var, 0u) << c.what;
    EXPECT_EQ(e.lo, c.lo) << c.what;
    EXPECT_EQ(e.hi, c.hi) << c.what;
    EXPECT_EQ(e.type, c.type) << c.what;
    // The compared fields depend on the type: ASSIGN carries its effect in alo and ahi, SHIFT and
    // NOP in shift, which is 0 for NOP.
    if (c.type == ALEl::ASSIGN) {
      EXPECT_EQ(e.alo, c.alo) << c.what;
      EXPECT_EQ(e.ahi, c.ahi) << c.what;
    } else {
      EXPECT_EQ(e.shift, c.shift) << c.what;
    }
    EXPECT_FALSE(e.flag) << c.what;
    // Enabled and not enabled partition all markings.
    EXPECT_TRUE(vesk::idd::equal(Cfg::setNotEnabled(*al), vesk::idd::neg(Cfg::setEnabled(*al)))) << c.what;
  }
}

// Elements are numbered by the ordering passed in, not by the index of the place in the net. Place
// b has no arc to t and gets no element, so the variables jump from 0 to 2.
TEST(NetConfig, ElementsFollowThePlaceOrdering) {
  TestNet n;
  n.place("a", 1).place("b").place("c").trans("t").in("c", "t").out("t", "a");
  n.setUp();
  // Reverse the plain order: c first.
  kelvor::aux::Ordering<const kelvor::ptnet::Place*> rev(3);
  rev.assign(0, n.p("c"));
  rev.assign(1, n.p("b"));
  rev.assign(2, n.p("a"));
  auto dict = Cfg::genDict(rev);
  // setUp has already initialised the package for the plain order, so it is initialised again with
  // the reversed dictionary before the list is built.
  Idd::init(dict.get(), vesk::idd::IDDInit{1000, 10, 10, 10, 10, 10, 10, 1024, 16});
  auto al = Cfg::makeAL(n.t("t"), rev);
  ASSERT_EQ(al->size(), 2u);
  EXPECT_EQ((*al)[0].var, 0u);  // c
  EXPECT_EQ((*al)[0].shift, -1);
  EXPECT_EQ((*al)[1].var, 2u);  // a
  EXPECT_EQ((*al)[1].shift, 1);
}

TEST(NetConfig, EnablingSets) {
  TestNet n;
  n.place("p").trans("t").in("p", "t", 2);
  n.setUp();
  auto al = Cfg::makeAL(n.t("t"), *n.plOrder);
  EXPECT_TRUE(vesk::idd::equal(Cfg::setNotEnabled(*al), Idd(Idd::LESS, 0, 2)));
  EXPECT_TRUE(vesk::idd::equal(Cfg::setEnabled(*al), Idd(Idd::GREATER_EQUAL, 0, 2)));
}

// The last argument of makeDD multiplies the tokens: with factor 3 the marking (2, 0, 1) becomes
// (6, 0, 3), still a single state.
TEST(NetConfig, MarkingDiagramAndMaxMarking) {
  TestNet n;
  n.place("p", 2).place("q", 0).place("r", 1);
  n.setUp();
  kelvor::ptnet::PTNetBasicMarking m(*n.net);
  const Idd s = Cfg::makeDD(m, *n.net, 3);
  EXPECT_EQ(vesk::idd::getStateNr(s).toString(false), "1");
  const Idd expected =
      vesk::idd::intsec(Idd(Idd::EQUAL, 0, 6), vesk::idd::intsec(Idd(Idd::EQUAL, 1, 0), Idd(Idd::EQUAL, 2, 3)));
  EXPECT_TRUE(vesk::idd::equal(s, expected));

  // The union holds (6, 0, 3) and (2, 0, 1), and the maximum is taken for each place over both.
  const Idd both = vesk::idd::unio(s, Cfg::makeDD(m, *n.net, 1));
  auto max = kelvor::ptnet_idd::makeMaxMarking(both, *n.net);
  EXPECT_EQ(max->getNrTokens(n.p("p")), 6u);
  EXPECT_EQ(max->getNrTokens(n.p("q")), 0u);
  EXPECT_EQ(max->getNrTokens(n.p("r")), 3u);
}

TEST(NetConfig, EmptyOrderingGivesNoVariables) {
  TestNet n;
  n.setUp();
  EXPECT_EQ(n.dict->getVarNr(), 0u);
  // With no place to constrain, the initial marking is the terminal ALL.
  EXPECT_EQ(n.m0().getRoot(), Idd::ALL);
}

TEST(NetConfig, DictionaryCheck) {
  TestNet n;
  n.place("a").place("b");
  n.setUp();
  EXPECT_TRUE(Cfg::checkPoDict(*n.plOrder, *n.dict));
  vesk::dd::BasicDictionary other(2);
  other.setName(0, "a");
  other.setName(1, "x");
  // Capturing has to start before the check, since the mismatch is printed during the call.
  // Reading the text ends the capture, so output of the last check, where the sizes differ, is not
  // compared.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Cfg::checkPoDict(*n.plOrder, other));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "PlaceOrdering and DDDictionary do not correspond:\nb != x\n");
  EXPECT_FALSE(Cfg::checkPoDict(*n.plOrder, vesk::dd::BasicDictionary(1)));
}

TEST(NetConfig, ListEqualityIgnoresIdsNotTheFlag) {
  Cfg::AL a(2), b(2);
  for (uint32_t i = 0; i < 2; ++i) {
    a[i].var = b[i].var = i;
    a[i].lo = b[i].lo = 1;
    a[i].type = b[i].type = ALEl::SHIFT;
    a[i].shift = b[i].shift = -1;
  }
  ASSERT_NE(a[0].id, b[0].id);
  EXPECT_TRUE(Cfg::equalAL(a, b));
  b[1].flag = true;
  EXPECT_FALSE(Cfg::equalAL(a, b));
  b[1].flag = false;
  // ahi plays no part in a SHIFT, yet a difference in it still makes the lists unequal.
  b[1].ahi = 7;
  EXPECT_FALSE(Cfg::equalAL(a, b));
  EXPECT_FALSE(Cfg::equalAL(a, Cfg::AL(1)));
}

// Fired backwards, t puts a token on p each time and nothing limits that, while u takes one away
// and so stops at zero.
TEST(NetConfig, RevBounded) {
  TestNet n;
  n.place("p").trans("t").trans("u").in("p", "t").out("u", "p");
  n.setUp();
  EXPECT_FALSE(Cfg::isRevBounded(n.t("t")));
  EXPECT_TRUE(Cfg::isRevBounded(n.t("u")));
}
