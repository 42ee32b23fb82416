/*
 * Checks when a transition is enabled, what firing it does to the token counts, and how a marking
 * lists its counts and rejects unknown places. Each test fills a small net first and makes the
 * PTNetBasicMarking from it afterwards, since the marking takes its places and initial counts from
 * the net. The table test drives one place and one transition through many arc combinations; the
 * others cover firings that must fail without changing any count.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "analyser/net/ptnet/Firing.h"
#include "analyser/net/ptnet/Marking.h"
#include "analyser/net/ptnet/PTNet.h"
#include "common/exc/Exc.h"

using kelvor::ptnet::Place;
using kelvor::ptnet::PTArc;
using kelvor::ptnet::PTNet;
using kelvor::ptnet::PTNetBasicMarking;
using kelvor::ptnet::TPArc;
using kelvor::ptnet::Trans;

namespace {

// Reset and modifier arcs are given weight 0 in the table, as their effect there does not depend
// on a number.
struct ArcSpec {
  PTArc::ArcType type;
  uint32_t weight;
};

struct Case {
  const char* what;
  std::vector<ArcSpec> pre;  // arcs from p to t
  uint32_t back;             // weight of an arc from t back to p, 0 for none
  bool fixed;
  // Token counts of p to try one by one. An empty list means that no count is expected on that
  // side, as with the contradictory arcs that are enabled nowhere.
  std::vector<uint32_t> enabledAt;
  std::vector<uint32_t> disabledAt;
  bool neverFires;
  // Filled in also for transitions that are never enabled, because the test calls fire in every
  // case.
  uint32_t fireFrom, fireTo;  // count of p before and after firing t
};

}  // namespace

TEST(Firing, ArcTypesDecideEnablingAndEffect) {
  // The counts follow from the arc types: "ordinary 2 and read 3" goes from 3 to 1 because only
  // the ordinary arc consumes, and "reset with a back arc" goes from 7 to 0 and then to 1, so the
  // reset must come before the output. A fixed place keeps its 3 tokens but must still hold enough
  // for the transition to be enabled.
  const std::vector<Case> cases = {
      {"ordinary 2 and read 3", {{PTArc::ordinaryArc, 2}, {PTArc::readArc, 3}}, 0, false, {3, 9}, {0, 2}, false, 3, 1},
      {"inhibitor 1", {{PTArc::inhibitorArc, 1}}, 0, false, {0}, {1, 5}, false, 0, 0},
      {"inhibitor 3 with ordinary 1",
       {{PTArc::inhibitorArc, 3}, {PTArc::ordinaryArc, 1}},
       0,
       false,
       {1, 2},
       {0, 3},
       false,
       2,
       1},
      {"inhibitor 2 with ordinary 2",
       {{PTArc::inhibitorArc, 2}, {PTArc::ordinaryArc, 2}},
       0,
       false,
       {},
       {0, 1, 2, 3, 9},
       true,
       2,
       0},
      {"inhibitor 1 with read 1", {{PTArc::inhibitorArc, 1}, {PTArc::readArc, 1}}, 0, false, {}, {0, 1}, true, 1, 1},
      {"inhibitor 0", {{PTArc::inhibitorArc, 0}}, 0, false, {}, {0, 1}, true, 0, 0},
      {"reset with a back arc", {{PTArc::resetArc, 0}}, 1, false, {0, 7}, {}, false, 7, 1},
      {"modifier alone", {{PTArc::modifierArc, 0}}, 0, false, {0, 4}, {}, false, 4, 4},
      {"ordinary 2 and back 3", {{PTArc::ordinaryArc, 2}}, 3, false, {2}, {1}, false, 5, 6},
      {"weight 0 demands nothing", {{PTArc::ordinaryArc, 0}, {PTArc::readArc, 0}}, 0, false, {0}, {}, false, 0, 0},
      {"fixed input place", {{PTArc::ordinaryArc, 1}}, 0, true, {1, 3}, {0}, false, 3, 3},
      {"fixed output place", {}, 2, true, {0}, {}, false, 3, 3},
      {"no pre arcs", {}, 2, false, {0, 1}, {}, false, 1, 3},
  };
  for (const Case& c : cases) {
    PTNet net("n");
    net.add(new Place("p", "p", 0, c.fixed, 0));
    // Both nodes go in before the arcs, because adding an arc whose ends are unknown ends the run.
    net.add(new Trans("t", "t", "", 0));
    int i = 0;
    for (const ArcSpec& a : c.pre) net.add(new PTArc("a" + std::to_string(i++), "p", "t", a.type, a.weight));
    if (c.back) net.add(new TPArc("b", "t", "p", c.back));
    const Place* p = net.findPlaceById("p");
    const Trans& t = *net.findTransById("t");
    PTNetBasicMarking m(net);
    for (uint32_t n : c.enabledAt) {
      m.setNrTokens(p, n);
      EXPECT_TRUE(isEnabled(t, m)) << c.what << " at " << n;
    }
    for (uint32_t n : c.disabledAt) {
      m.setNrTokens(p, n);
      EXPECT_FALSE(isEnabled(t, m)) << c.what << " at " << n;
    }
    EXPECT_EQ(canNeverFire(t), c.neverFires) << c.what;
    m.setNrTokens(p, c.fireFrom);
    // No enabling test comes first, and fire does not apply inhibitor arcs itself: "inhibitor 2
    // with ordinary 2" is disabled at 2 tokens, yet firing takes it from 2 to 0.
    fire(t, m);
    EXPECT_EQ(m.getNrTokens(p), c.fireTo) << c.what;
  }
}

TEST(Firing, FailedFiringLeavesTheMarkingUnchanged) {
  PTNet net("n");
  net.add(new Place("rich", "rich", 5, false, 0));
  net.add(new Place("poor", "poor", 0, false, 0));
  net.add(new Place("out", "out", 0, false, 0));
  net.add(new Trans("t", "t", "", 0));
  // The arc from the rich place comes first, so taking tokens arc by arc without a prior check
  // would already have reduced it to 4 when the poor place fails.
  net.add(new PTArc("a", "rich", "t", PTArc::ordinaryArc, 1));
  net.add(new PTArc("b", "poor", "t", PTArc::ordinaryArc, 1));
  net.add(new TPArc("c", "t", "out", 1));
  PTNetBasicMarking m(net);
  try {
    fire(*net.findTransById("t"), m);
    FAIL() << "firing without tokens succeeded";
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "Not enough token on place poor");
  }
  EXPECT_EQ(m.getNrTokens(net.findPlaceById("rich")), 5u);
  EXPECT_EQ(m.getNrTokens(net.findPlaceById("out")), 0u);
}

TEST(Firing, CountsPastTheRangeRaise) {
  PTNet net("n");
  net.add(new Place("full", "full", 4294967295u, false, 0));
  net.add(new Place("other", "other", 0, false, 0));
  net.add(new Trans("t", "t", "", 0));
  // The output that fits is added before the one that does not: 0 + 1 is fine, while 4294967295 +
  // 1 leaves the 32-bit range. A partial firing would leave 1 on "other".
  net.add(new TPArc("a", "t", "other", 1));
  net.add(new TPArc("b", "t", "full", 1));
  PTNetBasicMarking m(net);
  EXPECT_THROW(fire(*net.findTransById("t"), m), vesk::exc::Exc);
  EXPECT_EQ(m.getNrTokens(net.findPlaceById("other")), 0u);
  EXPECT_EQ(m.getNrTokens(net.findPlaceById("full")), 4294967295u);
}

TEST(Marking, InitialCountsListedInNetOrder) {
  PTNet net("n");
  // The place b is added before a, so a listing sorted by id or name would come out the other way
  // round.
  net.add(new Place("b", "B", 2, false, 0));
  net.add(new Place("a", "A", 0, false, 0));
  PTNetBasicMarking m(net);
  std::ostringstream os;
  os << m;
  EXPECT_EQ(os.str(), "B (b) : 2\nA (a) : 0\n");

  // This place belongs to no net, so the marking has no entry for it. Reading and writing both
  // raise instead of creating one, and the message uses the name X, not the id x.
  Place stranger("x", "X", 0, false, 0);
  try {
    m.getNrTokens(&stranger);
    FAIL();
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "Can not get the marking for the place X");
  }
  try {
    m.setNrTokens(&stranger, 1);
    FAIL();
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "Can not set the marking for the place X");
  }
}
