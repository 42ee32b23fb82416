/*
 * Checks how arcs are folded into one weight record per place or transition, and how a net groups
 * its nodes into sets along ordinary arcs. An accumulator is called once for each arc, and its
 * records are then fetched by node or walked in order. Arcs are added to a net before they are
 * folded, because only then do they point to the nodes that serve as keys. Sums that leave the
 * 32-bit range must raise, not wrap around.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net/ptnet/WeightsAccu.h"
#include "common/exc/Exc.h"

using kelvor::ptnet::Place;
using kelvor::ptnet::PTArc;
using kelvor::ptnet::PTNet;
using kelvor::ptnet::TPArc;
using kelvor::ptnet::Trans;
using kelvor::ptnet::WeightsAccu;

namespace {

struct ArcSpec {
  PTArc::ArcType type;
  uint32_t weight;
};

// Folds the arcs (all from p to t) and returns p's record.
WeightsAccu<Place>::Weights fold(const std::vector<ArcSpec>& arcs) {
  PTNet net("n");
  net.add(new Place("p", "p", 0, false, 0));
  net.add(new Trans("t", "t", "", 0));
  int i = 0;
  for (const ArcSpec& a : arcs) net.add(new PTArc("a" + std::to_string(i++), "p", "t", a.type, a.weight));
  WeightsAccu<Place> accu;
  for (const PTArc* a : net.getPTArcs()) accu(a);
  // The record is copied out, since both the accumulator and the net end with this function.
  return *accu.getWeights(net.findPlaceById("p"));
}

}  // namespace

TEST(WeightsAccu, FoldsEachArcType) {
  struct Case {
    const char* what;
    std::vector<ArcSpec> arcs;
    uint32_t pre, inhibitor, read;
    // The flag modifierOnly holds as long as nothing but modifier arcs has been seen; one arc of
    // another type clears it, whether it comes before or after the modifier.
    bool reset, modifierOnly;
  };
  // The largest 32-bit value marks the absence of an inhibitor arc. It also suits taking minimums:
  // with weights 4 and 2 the record goes from this value to 4 and then to 2. Reads keep the
  // maximum instead and start from 0.
  const uint32_t none = 4294967295u;
  const std::vector<Case> cases = {
      {"ordinary sum", {{PTArc::ordinaryArc, 2}, {PTArc::ordinaryArc, 3}}, 5, none, 0, false, false},
      {"smallest inhibitor", {{PTArc::inhibitorArc, 4}, {PTArc::inhibitorArc, 2}}, 0, 2, 0, false, false},
      {"largest read", {{PTArc::readArc, 1}, {PTArc::readArc, 3}}, 0, none, 3, false, false},
      {"reset", {{PTArc::resetArc, 7}}, 0, none, 0, true, false},
      {"modifier alone", {{PTArc::modifierArc, 0}}, 0, none, 0, false, true},
      {"two modifiers", {{PTArc::modifierArc, 0}, {PTArc::modifierArc, 0}}, 0, none, 0, false, true},
      {"modifier then ordinary", {{PTArc::modifierArc, 0}, {PTArc::ordinaryArc, 1}}, 1, none, 0, false, false},
      {"ordinary then modifier", {{PTArc::ordinaryArc, 1}, {PTArc::modifierArc, 0}}, 1, none, 0, false, false},
      {"read then modifier", {{PTArc::readArc, 2}, {PTArc::modifierArc, 0}}, 0, none, 2, false, false},
  };
  for (const Case& c : cases) {
    const auto w = fold(c.arcs);
    EXPECT_EQ(w.pre, c.pre) << c.what;
    // All arcs in the table lead from p to t, so nothing may reach the output sum.
    EXPECT_EQ(w.post, 0u) << c.what;
    EXPECT_EQ(w.inhibitor, c.inhibitor) << c.what;
    EXPECT_EQ(w.read, c.read) << c.what;
    EXPECT_EQ(w.reset, c.reset) << c.what;
    EXPECT_EQ(w.modifierOnly, c.modifierOnly) << c.what;
    // Even a lone modifier arc counts as touching the place.
    EXPECT_FALSE(w.untouched) << c.what;
  }
}

TEST(WeightsAccu, PostArcsOnlyAddToPost) {
  PTNet net("n");
  net.add(new Place("p", "p", 0, false, 0));
  net.add(new Trans("t", "t", "", 0));
  net.add(new TPArc("a", "t", "p", 2));
  net.add(new TPArc("b", "t", "p", 3));
  WeightsAccu<Place> accu;
  // The accumulator holds no record until an arc has been folded.
  EXPECT_TRUE(accu.empty());
  for (const TPArc* a : net.getTPArcs()) accu(a);
  const auto& w = *accu.find(net.findPlaceById("p"));
  EXPECT_EQ(w.post, 5u);
  // Output arcs add up, here 2 + 3 = 5, but do not count as touching the place; only arcs that
  // leave it do.
  EXPECT_TRUE(w.untouched);
  EXPECT_EQ(w.inhibitor, 4294967295u);
}

TEST(WeightsAccu, KeysByTransitionAndWalksInNetOrder) {
  PTNet net("n");
  net.add(new Place("p", "p", 0, false, 0));
  // The transitions are added against the alphabet, so the net's own order z, y, x differs from a
  // sorted one.
  for (const char* t : {"z", "y", "x"}) net.add(new Trans(t, t, "", 0));
  net.add(new PTArc("a", "p", "x", PTArc::ordinaryArc, 1));
  net.add(new TPArc("b", "z", "p", 1));
  net.add(new PTArc("c", "p", "y", PTArc::readArc, 1));
  WeightsAccu<Trans> accu;
  const Place* p = net.findPlaceById("p");
  // Arcs are fed for x, then y, then z, the reverse of the net order, so the walk below cannot
  // simply be repeating the order of folding.
  for (const PTArc* a : *net.getPostArcs(p)) accu(a);
  for (const TPArc* a : *net.getPreArcs(p)) accu(a);
  std::vector<std::string> order;
  for (const auto& entry : accu) order.push_back(entry.first->getName());
  EXPECT_EQ(order, (std::vector<std::string>{"z", "y", "x"}));
}

TEST(WeightsAccu, SumsPastTheCountRangeRaise) {
  PTNet net("n");
  net.add(new Place("p", "p", 0, false, 0));
  net.add(new Trans("t", "t", "", 0));
  net.add(new PTArc("a", "p", "t", PTArc::ordinaryArc, 4294967295u));
  net.add(new PTArc("b", "p", "t", PTArc::ordinaryArc, 1));
  net.add(new TPArc("c", "t", "p", 4294967295u));
  net.add(new TPArc("d", "t", "p", 1));
  // Input and output sums are tested in separate accumulators, so the failure of one cannot affect
  // the other.
  WeightsAccu<Place> pre, post;
  // The first weight alone reaches the largest count and is still accepted; adding 1 in the next
  // call goes past it and would wrap to 0 if it were not checked.
  pre(net.getPTArcs()[0]);
  EXPECT_THROW(pre(net.getPTArcs()[1]), vesk::exc::Exc);
  post(net.getTPArcs()[0]);
  EXPECT_THROW(post(net.getTPArcs()[1]), vesk::exc::Exc);
}

TEST(Ecs, SetsMergeOnlyOverSharedTransitions) {
  PTNet net("n");
  for (const char* p : {"p1", "p2"}) net.add(new Place(p, p, 0, false, 0));
  for (const char* t : {"t1", "t2"}) net.add(new Trans(t, t, "", 0));
  // The arc joins the net first and the sets second, because the grouping needs its place and
  // transition to be resolved.
  auto arc = [&](const char* id, const char* p, const char* t, PTArc::ArcType type) {
    auto* a = new PTArc(id, p, t, type, 1);
    net.add(a);
    net.addToEcs(a);
  };
  arc("a", "p1", "t1", PTArc::ordinaryArc);
  arc("b", "p2", "t2", PTArc::ordinaryArc);
  // The sets are now p1 with t1, and p2 with t2; they have nothing in common yet.
  ASSERT_EQ(net.getEcs().size(), 2u);
  EXPECT_EQ(net.getEcs()[0].getNrTrans(), 1u);
  EXPECT_TRUE(net.getEcs()[0].isPure());
  // Other arc types leave the sets alone.
  arc("r", "p1", "t2", PTArc::readArc);
  arc("i", "p2", "t1", PTArc::inhibitorArc);
  EXPECT_EQ(net.getEcs().size(), 2u);
  // p2 -> t1: the first set takes p2; the sets share a place, not a transition.
  arc("c", "p2", "t1", PTArc::ordinaryArc);
  EXPECT_EQ(net.getEcs().size(), 2u);
  // The first set is now p1 and p2 with t1, while the second still holds p2 with t2. A place may
  // thus be in two sets at once.
  EXPECT_EQ(net.getEcs()[0].getPlaces().size(), 2u);
  // p1 -> t2 joins t2 to the first set, which then absorbs the second.
  arc("d", "p1", "t2", PTArc::ordinaryArc);
  ASSERT_EQ(net.getEcs().size(), 1u);
  // p2 was in both sets before the merge and must be counted once, which leaves two places and not
  // three.
  EXPECT_EQ(net.getEcs()[0].getPlaces().size(), 2u);
  EXPECT_EQ(net.getEcs()[0].getNrTrans(), 2u);
  std::ostringstream os;
  net.getEcs()[0].output(os);
  EXPECT_EQ(os.str(), "--ECS--2\nt1 t2 \n");
}
