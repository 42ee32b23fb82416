// The zero-suppressed configuration and the net interface over it: action
// lists from arcs, enabling sets, marking diagrams, and images checked
// against explicit firing on small 1-safe nets.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include <cstddef>
#include "analyser/net_dd/TestNets.h"
#include "analyser/net_dd/ZbddNetDDInterface.h"

#include "common/zbdd/Queries.h"
#include "common/zbdd/SetOps.h"
#include "common/zbdd/VarOps.h"

using kelvor::test::PTArc;
using kelvor::test::TestNet;
using vesk::zbdd::ALEl;
using vesk::zbdd::Zbdd;
using ZCfg = kelvor::ptnet_zbdd::PTNetZbddConfig;
using ZNetDD = kelvor::net_dd::ZbddNetDDInterface;
using States = std::set<std::vector<uint32_t>>;

namespace {

// Plain orders and the package on the small preset's sizes.
struct ZbddWorld {
  // Does for the zero-suppressed package what TestNet::setUp does for the interval one, and fills
  // the same members of the net. All places and transitions must therefore be added before the
  // world is made. Declare the world after its net, so that it is destroyed first and Zbdd::done
  // runs while the dictionary still exists.
  explicit ZbddWorld(TestNet& n) : n(n) {
    n.plOrder = std::make_unique<kelvor::aux::Ordering<const kelvor::test::Place*>>(n.net->getNrPlaces());
    for (uint32_t i = 0; i < n.net->getNrPlaces(); ++i) n.plOrder->assign(i, n.net->getPlaces()[i]);
    n.trOrder = std::make_unique<kelvor::aux::Ordering<const kelvor::test::Trans*>>(n.net->getNrTrans());
    for (uint32_t i = 0; i < n.net->getNrTrans(); ++i) n.trOrder->assign(i, n.net->getTrans()[i]);
    n.dict = ZCfg::genDict(*n.plOrder);
    Zbdd::init(n.dict.get(), vesk::zbdd::ZbddInit{1000000, 19, 15, 8, 8, 6, 6});
  }
  // Diagrams should be declared after the world, so that they are gone before the package is shut
  // down. Ending it here lets the next case start with a different dictionary.
  ~ZbddWorld() { Zbdd::done(); }

  Zbdd m0() const { return ZCfg::makeDD(kelvor::ptnet::PTNetBasicMarking(*n.net), *n.net, 1); }
  Zbdd asDD(const States& states) const {
    Zbdd s;
    for (const auto& m : states) {
      kelvor::ptnet::PTNetBasicMarking mk(*n.net);
      // Values are matched to places by net order, so a marking needs one entry for each place.
      // makeDD refuses an entry above 1.
      for (uint32_t i = 0; i < m.size(); ++i) mk.setNrTokens(n.net->getPlaces()[i], m[i]);
      s = vesk::zbdd::unio(s, ZCfg::makeDD(mk, *n.net, 1));
    }
    return s;
  }
  // Every 0/1 marking of the net's places.
  States allMarkings() const {
    // The set starts with one empty marking, not with no marking, or the rounds below would have
    // nothing to extend. Each place doubles the count, so three places give 8 markings.
    States out{{}};
    for (uint32_t i = 0; i < n.net->getNrPlaces(); ++i) {
      States next;
      // The loop takes a copy because elements of a set cannot be changed. The copy is stored once
      // with 0 and once with 1 as its last entry.
      for (auto m : out) {
        m.push_back(0);
        next.insert(m);
        m.back() = 1;
        next.insert(m);
      }
      out = next;
    }
    return out;
  }

  // The interface only keeps the builder for derived models and never
  // touches it.
  vesk::functions::AbstractFunctionBuilder& builder() const {
    return *reinterpret_cast<vesk::functions::AbstractFunctionBuilder*>(alignof(std::max_align_t));
  }

  TestNet& n;
};

}  // namespace

TEST(ZbddNetConfig, ActionListElementsFromArcs) {
  struct Case {
    const char* what;
    void (*arcs)(TestNet&);
    uint32_t size;
    // may0 and may1 tell which token counts of p allow firing, while set0 and set1 tell what a SET
    // leaves there. An input arc alone needs 1 and leaves 0. With an output arc back to p the
    // token is returned, which makes it a NOP that still needs 1.
    bool may0, may1;
    ALEl::Type type;
    bool set0, set1;
  };
  // An output arc alone permits both counts: a marked target does not disable the transition, and
  // the second token is reported only on firing. A reset also permits both counts, and an added
  // output arc turns its result from 0 into 1.
  const Case cases[] = {
      {"input and output arc", [](TestNet& n) { n.in("p", "t").out("t", "p"); }, 1, false, true, ALEl::NOP, false,
       false},
      {"input arc alone", [](TestNet& n) { n.in("p", "t"); }, 1, false, true, ALEl::SET, true, false},
      {"output arc alone", [](TestNet& n) { n.out("t", "p"); }, 1, true, true, ALEl::SET, false, true},
      {"read arc", [](TestNet& n) { n.in("p", "t", 1, PTArc::readArc).out("t", "q"); }, 2, false, true, ALEl::NOP,
       false, false},
      {"inhibitor 1", [](TestNet& n) { n.in("p", "t", 1, PTArc::inhibitorArc).out("t", "q"); }, 2, true, false,
       ALEl::NOP, false, false},
      {"reset arc", [](TestNet& n) { n.in("p", "t", 0, PTArc::resetArc).out("t", "q"); }, 2, true, true, ALEl::SET,
       true, false},
      {"reset and output arc", [](TestNet& n) { n.in("p", "t", 0, PTArc::resetArc).out("t", "p"); }, 1, true, true,
       ALEl::SET, false, true},
      {"no arcs", [](TestNet&) {}, 0, false, false, ALEl::NOP, false, false},
      {"inhibitor 1 and input 1 never fire", [](TestNet& n) { n.in("p", "t", 1, PTArc::inhibitorArc).in("p", "t"); }, 0,
       false, false, ALEl::NOP, false, false},
  };
  for (const Case& c : cases) {
    TestNet n;
    n.place("p", 1).place("q").trans("t");
    c.arcs(n);
    ZbddWorld w(n);
    auto al = ZCfg::makeAL(n.t("t"), *n.plOrder);
    ASSERT_EQ(al->size(), c.size) << c.what;
    // As with intervals, an empty list stands for a transition that is never enabled, whether its
    // arcs contradict each other or there are none.
    if (c.size == 0) {
      EXPECT_TRUE(vesk::zbdd::empty(ZCfg::setEnabled(*al))) << c.what;
      EXPECT_TRUE(vesk::zbdd::equal(ZCfg::setNotEnabled(*al), Zbdd(Zbdd::ALL))) << c.what;
      continue;
    }
    // Place p is variable 0, so its element comes first. Where q has an element as well, it is
    // covered only by the size and the integrity check.
    const ALEl& e = (*al)[0];
    EXPECT_EQ(e.var_, 0u) << c.what;
    EXPECT_EQ(e.may0_, c.may0) << c.what;
    EXPECT_EQ(e.may1_, c.may1) << c.what;
    EXPECT_EQ(e.type_, c.type) << c.what;
    EXPECT_EQ(e.set0_, c.set0) << c.what;
    EXPECT_EQ(e.set1_, c.set1) << c.what;
    EXPECT_TRUE(vesk::zbdd::checkIntegrity(*al)) << c.what;
  }
}

TEST(ZbddNetConfig, EnablingSetsMatchTheArcs) {
  // t needs p, is stopped by q and reads r.
  TestNet n;
  n.place("p").place("q").place("r").trans("t");
  n.in("p", "t").in("q", "t", 1, PTArc::inhibitorArc).in("r", "t", 1, PTArc::readArc).out("t", "q");
  ZbddWorld w(n);
  auto al = ZCfg::makeAL(n.t("t"), *n.plOrder);
  States enabled;
  States notEnabled;
  // Of the 8 markings only (1, 0, 1) enables t. The other seven go to the second set, so the two
  // expected diagrams are complements over the 0/1 markings.
  for (const auto& m : w.allMarkings()) (m[0] == 1 && m[1] == 0 && m[2] == 1 ? enabled : notEnabled).insert(m);
  EXPECT_TRUE(vesk::zbdd::equal(ZCfg::setEnabled(*al), w.asDD(enabled)));
  EXPECT_TRUE(vesk::zbdd::equal(ZCfg::setNotEnabled(*al), w.asDD(notEnabled)));
}

// A zero-suppressed diagram stores a place as marked or not, so a count above 1 has no
// representation. Arc weights are refused when the action list is made, token counts when the
// marking diagram is made.
TEST(ZbddNetConfig, WeightsAndTokensAboveOneAreRefused) {
  {
    TestNet n;
    n.place("p", 1).trans("t").in("p", "t", 2);
    ZbddWorld w(n);
    try {
      ZCfg::makeAL(n.t("t"), *n.plOrder);
      FAIL() << "no exception";
    } catch (const vesk::exc::BoundedExc& e) {
      EXPECT_NE(std::string(e.what()).find("arc weight greater than 1 found!"), std::string::npos);
    }
  }
  {
    TestNet n;
    n.place("p", 2).trans("t").in("p", "t");
    ZbddWorld w(n);
    // Building the world succeeds even with two tokens on p, as no marking is turned into a
    // diagram until m0 is called.
    EXPECT_THROW(w.m0(), vesk::exc::BoundedExc);
  }
  {
    // A factor that would put two tokens on a marked place.
    TestNet n;
    n.place("p", 1).place("q", 0).trans("t").in("p", "t");
    ZbddWorld w(n);
    EXPECT_THROW(ZCfg::makeDD(kelvor::ptnet::PTNetBasicMarking(*n.net), *n.net, 2), vesk::exc::BoundedExc);
    // Factor 0 clears every place. The result is the marking (0, 0), which counts as one state and
    // differs from the empty set.
    EXPECT_EQ(vesk::zbdd::getStateNr(ZCfg::makeDD(kelvor::ptnet::PTNetBasicMarking(*n.net), *n.net, 0)).toString(false),
              "1");
  }
}

TEST(ZbddNetConfig, MarkingDiagramAndMaxMarking) {
  TestNet n;
  n.place("a", 1).place("b", 0).place("c", 1).trans("t").in("a", "t").out("t", "b");
  ZbddWorld w(n);
  const Zbdd m0 = w.m0();
  EXPECT_TRUE(vesk::zbdd::equal(m0, w.asDD({{1, 0, 1}})));
  EXPECT_TRUE(vesk::zbdd::isSingleState(m0));
  // The maximum is (0, 1, 1), a marking that is in neither of the two inputs: each place takes its
  // own highest value.
  const auto max = kelvor::ptnet_zbdd::makeMaxMarking(w.asDD({{0, 1, 0}, {0, 0, 1}}), *n.net);
  EXPECT_EQ(max->getNrTokens(n.p("a")), 0u);
  EXPECT_EQ(max->getNrTokens(n.p("b")), 1u);
  EXPECT_EQ(max->getNrTokens(n.p("c")), 1u);
}

TEST(ZbddNetConfig, NoPlacesGiveTheBase) {
  TestNet n;
  ZbddWorld w(n);
  EXPECT_EQ(n.dict->getVarNr(), 0u);
  // BASE holds just the marking without any token, which is the only marking a net without places
  // has. The interval diagrams use ALL for this case.
  EXPECT_TRUE(vesk::zbdd::equal(w.m0(), Zbdd(Zbdd::BASE)));
}

TEST(ZbddNetDDInterface, ImagesAndDeadStatesMatchExplicitFiring) {
  // A cycle p -> q -> r -> p, a choice from q into a dead end d guarded by
  // an inhibitor on s, a read of r and a reset of s.
  TestNet n;
  n.place("p", 1).place("q").place("r").place("d").place("s", 1);
  n.trans("pq").in("p", "pq").out("pq", "q");
  n.trans("qr").in("q", "qr").out("qr", "r");
  n.trans("rp").in("r", "rp").out("rp", "p");
  n.trans("qd").in("q", "qd").in("s", "qd", 1, PTArc::inhibitorArc).out("qd", "d");
  n.trans("clear").in("r", "clear", 1, PTArc::readArc).in("s", "clear", 0, PTArc::resetArc);
  n.trans("twin").in("p", "twin").out("twin", "q");  // the same effect as pq
  ZbddWorld w(n);
  // Seven markings, written (p, q, r, d, s): the token on p, q or r with s marked, the same three
  // after clear has emptied s, and the dead end (0, 0, 0, 1, 0).
  const States states = n.explicitStates();
  ZNetDD netDD(*n.net, *n.plOrder, *n.trOrder, w.builder(), true);
  // Record 0 is pq and record 5 is twin, so the earlier one carries both and images fire the pair
  // once.
  EXPECT_EQ(netDD.getTrDetails(0).multiplicity, 2u);
  EXPECT_EQ(netDD.getTrDetails(5).multiplicity, 0u);

  // Forward closure by images equals the explicit reachable set.
  Zbdd r = w.m0();
  // Each round adds the markings one step further on. It ends because the set only grows and there
  // are finitely many 0/1 markings. No image throws here, since no reachable firing puts a token
  // on a marked place.
  for (;;) {
    const Zbdd next = vesk::zbdd::unio(r, netDD.img(r));
    if (vesk::zbdd::equal(next, r)) break;
    r = next;
  }
  EXPECT_TRUE(vesk::zbdd::equal(r, w.asDD(states)));
  EXPECT_EQ(vesk::zbdd::getStateNr(r).toString(false), std::to_string(states.size()));

  // Pre-image of the dead end inside the reachable set: the markings with q.
  netDD.assignRS(r);
  States withQ;
  for (const auto& m : states)
    if (m[1] == 1 && m[4] == 0) withQ.insert(m);
  const Zbdd deadEnd = w.asDD({{0, 0, 0, 1, 0}});
  // The intersection drops predecessors that cannot be reached.
  EXPECT_TRUE(vesk::zbdd::equal(vesk::zbdd::intsec(netDD.preImg(deadEnd), r), w.asDD(withQ)));
  EXPECT_TRUE(vesk::zbdd::equal(netDD.getReachableDeadStates(), deadEnd));
  // The same dead end is found a second way, by cutting the potentially dead markings down to the
  // reachable ones.
  EXPECT_TRUE(vesk::zbdd::equal(vesk::zbdd::intsec(netDD.getPotDeadStates(), r), deadEnd));
}

// Only p decides whether t is enabled, so it fires from (1, 1) and would leave two tokens on q.
// Building the action list and the interface raises nothing, because the conflict depends on the
// marking.
TEST(ZbddNetDDInterface, SecondTokenWhileFiringIsReported) {
  // t puts a token on a marked place.
  TestNet n;
  n.place("p", 1).place("q", 1).trans("t").in("p", "t").out("t", "q");
  ZbddWorld w(n);
  ZNetDD netDD(*n.net, *n.plOrder, *n.trOrder, w.builder(), true);
  // m0 itself can be represented, with one token on each place, so the exception comes from the
  // image.
  EXPECT_THROW(netDD.img(w.m0()), vesk::exc::BoundedExc);
}
