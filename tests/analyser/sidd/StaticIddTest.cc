/*
 * Checks how an index over a stored set of markings numbers its states. The tests build small sets
 * through fixtures, make an index from each diagram and compare its nodes, edges and totals with
 * expected values. Nodes 0 and 1 are the terminals, and inner nodes start at 2. A state's number
 * is a sum along its path: at each level the edge's offset, plus the value's distance from the
 * edge's lower bound times the edge's width. Further cases cover empty, huge and refused sets,
 * visit marks and graph output.
 */
#include "analyser/sidd/StaticIdd.h"

#include <gtest/gtest.h>

#include <sstream>
#include <tuple>

#include "Fixtures.h"
#include "common/idd/Shape.h"
#include "common/idd/StateNr.h"

namespace {

using namespace kelvor::test;
using EdgeT = std::tuple<uint64_t, uint32_t, uint32_t, uint32_t, uint32_t>;

// The loop runs up to edgeEnd, so the closing sentinel is listed too. Its offset is the number of
// states below the node; its other fields are 0.
std::vector<EdgeT> edgesOf(const Index& idx, unsigned k) {
  std::vector<EdgeT> out;
  const auto& n = idx.getNode(k);
  for (auto e = n.edgeBegin(); e != n.edgeEnd(); ++e)
    out.emplace_back(e->offset(), e->width(), e->child(), e->upperBound(), e->lowerBound());
  return out;
}

std::unique_ptr<Fixture> worked() { return Fixture::ofSet("worked example", 2, kWorked); }

TEST(StaticIdd, WorkedExampleNodesAndEdges) {
  auto fx = worked();
  const Index idx(fx->set);
  ASSERT_EQ(idx.getNodeCount(), 5u);
  EXPECT_EQ(idx.getRoot(), 2u);
  EXPECT_EQ(edgesOf(idx, 0), (std::vector<EdgeT>{{0, 0, 0, 0, 0}}));
  EXPECT_EQ(edgesOf(idx, 1), (std::vector<EdgeT>{{1, 0, 0, 0, 0}}));
  // A width is the child's state count. [0,1) leads to node 3 with 2 states, so the next offset is
  // 2; [1,2) adds 1 and [2,3) adds 2, which gives the closing 5.
  EXPECT_EQ(edgesOf(idx, 2), (std::vector<EdgeT>{{0, 2, 3, 1, 0}, {2, 1, 4, 2, 1}, {3, 2, 3, 3, 2}, {5, 0, 0, 0, 0}}));
  EXPECT_EQ(edgesOf(idx, 3), (std::vector<EdgeT>{{0, 1, 1, 2, 0}, {2, 0, 0, 0, 0}}));
  EXPECT_EQ(edgesOf(idx, 4), (std::vector<EdgeT>{{0, 1, 1, 1, 0}, {1, 0, 0, 0, 0}}));
  // The terminals carry the number of variables as their level, one more than the last inner
  // level.
  const uint32_t levels[] = {2, 2, 0, 1, 1};
  for (unsigned k = 0; k < 5; ++k) EXPECT_EQ(idx.getNode(k).level, levels[k]) << k;
  EXPECT_EQ(idx.getStateNr(), 5u);
  EXPECT_EQ(idx.getSmallerStates(0u), 0u);
  EXPECT_EQ(idx.getSmallerStates(1u), 1u);
  EXPECT_EQ(idx.getSmallerStates(3u), 2u);
  EXPECT_EQ(idx.getNode(2).edges(), 4u);
  EXPECT_EQ(idx.getNode(2).reachableStates(), 5u);
  int64_t want = 0;
  // For (2, 1) the root gives 3 + (2 - 2) x 2 = 3 and node 3 adds 1 x 1, so the index is 4.
  for (const Marking& m : kWorked) EXPECT_EQ(indexOf(idx, m), want++);
}

// Every state's index is its rank in the sorted markings; every diagram
// node's spare word and every index node's diagram node is 0 afterwards, and
// the index has one node per diagram node.
TEST(StaticIdd, IndexIsTheLexicographicRank) {
  forEachFixture([](Fixture& fx) {
    const Index idx(fx.set);
    EXPECT_EQ(std::to_string(idx.getStateNr()), vesk::idd::getStateNr(fx.set).toString(false));
    EXPECT_EQ(idx.getStateNr(), fx.states.size());
    EXPECT_EQ(idx.getNodeCount(), vesk::idd::getNodeNr(fx.set) + 2);
    int64_t rank = 0;
    for (const Marking& m : fx.states) ASSERT_EQ(indexOf(idx, m), rank++);
    // This scans the whole static node table, not just the nodes of this set.
    for (uint32_t d = 0; d < vesk::idd::Idd::getNodesNr(); ++d) ASSERT_EQ(vesk::idd::Idd::nodeTable()[d].spare, 0u);
    for (unsigned k = 0; k < idx.getNodeCount(); ++k) {
      const auto& n = idx.getNode(k);
      EXPECT_EQ(n.ddNode, 0u);
      EXPECT_FALSE(n.visited);
      EXPECT_FALSE(n.cacheAllocated);
      EXPECT_EQ(n.visitCount, 0u);
      EXPECT_TRUE(n.maximalRows.empty());
      // Offsets grow by (upper - lower) x width; an edge to 0 adds nothing.
      uint64_t s = 0;
      // Stopping one edge early leaves out the sentinel, whose bounds of 0 would break the checks
      // on adjoining intervals.
      for (auto e = n.edgeBegin(); e + 1 < n.edgeEnd(); ++e) {
        ASSERT_EQ(e->offset(), s);
        if (e->child() == 0) {
          EXPECT_EQ(e->width(), 0u);
        }
        if (e != n.edgeBegin()) {
          EXPECT_EQ(e->lowerBound(), (e - 1)->upperBound());
        }
        // The cast comes before the product, so the sum is formed in 64 bits although bounds and
        // widths are 32-bit.
        s += uint64_t(e->upperBound() - e->lowerBound()) * e->width();
        // Edges to 0 are exempt because a gap may lead there from any level, while terminal 0 sits
        // at the last one.
        if (k > 1 && e->child() != 0) {
          EXPECT_EQ(idx.getNode(e->child()).level, n.level + 1);
        }
      }
      // Terminal 1 has no edge before its sentinel, so s stays 0 although it stands for one state.
      EXPECT_EQ(n.reachableStates(), k == 1 ? 1u : s);
    }
  });
}

TEST(StaticIdd, GapAndSharedNodes) {
  // [1,3) leads to 0 with width 0 and the next edge keeps offset 2; the
  // node under x = 0 is 3 in pre-order and reused under x = 3.
  auto fx = Fixture::ofSet("gap", 2, {{0, 0}, {0, 1}, {3, 0}, {3, 1}, {4, 1}});
  const Index idx(fx->set);
  EXPECT_EQ(edgesOf(idx, 2),
            (std::vector<EdgeT>{{0, 2, 3, 1, 0}, {2, 0, 0, 3, 1}, {2, 2, 3, 4, 3}, {4, 1, 4, 5, 4}, {5, 0, 0, 0, 0}}));
  // Under x = 4 the value y = 0 is absent, so its edge adds nothing. (4, 1) gets 4 from the root
  // and 0 here: index 4, the last of five.
  EXPECT_EQ(edgesOf(idx, 4), (std::vector<EdgeT>{{0, 0, 0, 1, 0}, {0, 1, 1, 2, 1}, {1, 0, 0, 0, 0}}));
  EXPECT_EQ(idx.getNodeCount(), 5u);
}

TEST(StaticIdd, SmallerStatesAndNextEdge) {
  auto fx = worked();
  const Index idx(fx->set);
  const auto& root = idx.getNode(2);
  struct Case {
    unsigned edge, value;
    uint64_t want;
  };
  // First edge: value x width; others: (value - lower) x width + offset.
  for (const Case& c : {Case{0, 0, 0}, Case{1, 1, 2}, Case{2, 2, 3}}) {
    Index::EdgeIt e = root.edgeBegin() + c.edge;
    // Each value is the lower bound of its edge, so the product is 0 and the offset alone remains:
    // 0, 2 and 3.
    EXPECT_EQ(idx.getSmallerStates(root, e, c.value), c.want) << c.edge;
  }
  struct Next {
    unsigned from, value, want, at;
  };
  // The sentinel's upper bound 0 never holds a value, so past the last
  // interval the iterator runs to the end.
  for (const Next& c : {Next{0, 0, 1, 0}, Next{0, 1, 2, 1}, Next{0, 2, 3, 2}, Next{1, 0, 2, 1},
                        Next{0, 3, 0xFFFFFFFF, 4}, Next{3, 0, 0xFFFFFFFF, 4}, Next{4, 0, 0xFFFFFFFF, 4}}) {
    Index::EdgeIt cur = root.edgeBegin() + c.from;
    const Index::EdgeIt end = root.edgeEnd();
    // The call moves cur forward to the first edge whose upper bound exceeds the value, and never
    // back: from edge 1, value 0 stays at edge 1 and yields its bound 2.
    EXPECT_EQ(idx.nextEdgeIndex(cur, end, c.value), c.want) << c.from << " " << c.value;
    EXPECT_EQ(cur - root.edgeBegin(), c.at) << c.from << " " << c.value;
  }
}

TEST(StaticIdd, UnmarkClearsInnerNodesOnly) {
  auto fx = worked();
  Index idx(fx->set);
  for (unsigned k = 0; k < idx.getNodeCount(); ++k) idx.getNode(k).visited = true;
  idx.unmark();
  EXPECT_TRUE(idx.getNode(0).visited);
  EXPECT_TRUE(idx.getNode(1).visited);
  for (unsigned k = 2; k < idx.getNodeCount(); ++k) EXPECT_FALSE(idx.getNode(k).visited) << k;
  idx.getNode(3).visited = true;
  // The argument 17 lies past the last node number, 4, and node 3 is cleared all the same.
  idx.unmark_(17);
  EXPECT_FALSE(idx.getNode(3).visited);
}

TEST(StaticIdd, TerminalRoots) {
  auto fx = Fixture::ofSet("empty", 2, {});
  {
    const Index idx(fx->set);
    EXPECT_EQ(idx.getRoot(), 0u);
    EXPECT_EQ(idx.getNodeCount(), 2u);
    EXPECT_EQ(idx.getStateNr(), 0u);
  }
  // The first index has already ended with its block. Its fixture goes before the next one is
  // made, as diagram nodes live in one static table.
  fx.reset();
  // The one marking over no variables.
  auto none = Fixture::ofSet("no variables", 0, {}, [] { return Idd(Idd::ALL); });
  const Index idx(none->set);
  EXPECT_TRUE(idx.isInitialised());
  EXPECT_EQ(idx.getRoot(), 1u);
  EXPECT_EQ(idx.getStateNr(), 1u);
  EXPECT_EQ(indexOf(idx, {}), 0);
  // A count of 0 does not show that an index is unbuilt, since the empty set gives 0 as well.
  const Index unbuilt;
  EXPECT_FALSE(unbuilt.isInitialised());
  EXPECT_EQ(unbuilt.getStateNr(), 0u);
}

// Offsets and the total are 64-bit: 2^33 states, widths below 2^32.
TEST(StaticIdd, MoreStatesThan32BitsHold) {
  auto fx = Fixture::ofSet("huge", 3, {}, [] { return below({{0, 65536}, {1, 65536}, {2, 2}}); });
  const Index idx(fx->set);
  EXPECT_EQ(idx.getStateNr(), 1ul << 33);
  EXPECT_EQ(indexOf(idx, {65535, 65535, 1}), (int64_t(1) << 33) - 1);
  EXPECT_EQ(indexOf(idx, {65535, 0, 0}), int64_t(65535) * 131072);
  // The root's width is 65536 x 2 = 131072 and the next level's is 2, so (1, 2, 1) gives 131072 +
  // 2 x 2 + 1.
  EXPECT_EQ(indexOf(idx, {1, 2, 1}), 131072 + 5);
}

using StaticIddDeathTest = ::testing::Test;

TEST_F(StaticIddDeathTest, RefusesWhatItCannotNumber) {
  struct Case {
    const char* name;
    uint32_t vars;
    std::function<Idd()> make;
    const char* cause;
  };
  const Case cases[] = {
      // The child of the root holds exactly 2^32 states.
      {"wide child", 3,
       [] {
         // 65536 x 65536 is one more than the largest 32-bit value, so the root's edge could not
         // store this width.
         return below({{0, 1}, {1, 65536}, {2, 65536}});
       },
       "4294967296 states below one node at level 1, more than the 32-bit edge width holds"},
      {"unbounded", 2,
       [] {
         return below({{0, 3}});
       },
       "level 1 is unconstrained below a node"},
      {"unbounded last", 1, [] { return Idd(Idd::GREATER_EQUAL, 0, 4); }, "values up to infinity at level 0"},
      {"all markings", 2, [] { return Idd(Idd::ALL); }, "does not constrain every variable"},
  };
  for (const Case& c : cases) {
    auto fx = Fixture::ofSet(c.name, c.vars, {}, c.make);
    // The constructor ends the process, so the macro runs it in a child process and matches the
    // exit code and the error text.
    EXPECT_EXIT(Index idx(fx->set), ::testing::ExitedWithCode(1),
                std::string("state index: .*") + c.cause + ".*\nError \\(StaticIdd_<IndexT>::StaticIdd_<IndexT>\\)\n")
        << c.name;
  }
}

TEST(StaticIdd, ReachableSubstatesPerLevel) {
  auto fx = worked();
  const Index idx(fx->set);
  Index::ReachableSubstatesPerLevel per;
  for (unsigned k = 2; k < idx.getNodeCount(); ++k) per(idx.getNode(k), k);
  // Node 3 counts once although two root edges lead to it: level 1 holds 2 + 1 = 3 states in two
  // nodes.
  EXPECT_EQ(per.states, (std::vector<uint64_t>{5, 3}));
  EXPECT_EQ(per.nodes, (std::vector<uint64_t>{1, 2}));
}

TEST(StaticIdd, WriteDotOfTheWorkedExample) {
  auto fx = worked();
  Index idx(fx->set);
  std::ostringstream os;
  idx.writeDot(os);
  // The sentinel is drawn as an edge to 0 that starts at the previous upper bound, with the node's
  // total as its offset.
  EXPECT_EQ(os.str(),
            "digraph idd {\n"
            "edge [style=solid];\n"
            "0[shape=box,  label=\"0\"];\n"
            "1[shape=box,  label=\"1\"];\n"
            "2[label=\"0 [2]\"];\n"
            "2->3[label=\"[0,1) # 0\"];\n"
            "2->4[label=\"[1,2) # 2\"];\n"
            "2->3[label=\"[2,3) # 3\"];\n"
            "2->0[label=\"[3, oo)  # 5\"];\n"
            "3[label=\"1 [3]\"];\n"
            "3->1[label=\"[0,2) # 0\"];\n"
            "3->0[label=\"[2, oo)  # 2\"];\n"
            "4[label=\"1 [4]\"];\n"
            "4->1[label=\"[0,1) # 0\"];\n"
            "4->0[label=\"[1, oo)  # 1\"];\n"
            "}\n");
  // A node with cache slots is marked CN.
  idx.getNode(2).cacheAllocated = true;
  std::ostringstream cn;
  idx.writeDot(cn);
  EXPECT_NE(cn.str().find("2[label=\"0 [2]CN\"];\n"), std::string::npos);
  // The flag was set by hand without making slots, so it is put back before the index is
  // destroyed.
  idx.getNode(2).cacheAllocated = false;
}

}  // namespace
