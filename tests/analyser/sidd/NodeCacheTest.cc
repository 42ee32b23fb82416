// Node caches and the layer walks over the state index.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BlockSizeOption.h"
#include "Fixtures.h"
#include "analyser/policy/Analysis.h"
#include "analyser/policy/Firing.h"
#include "analyser/policy/Kernels.h"
#include "analyser/policy/MatrixExtraction.h"
#include "analyser/policy/ValueMode.h"
#include "analyser/sidd/ExtractionALL.h"
#include "analyser/sidd/IndexDataStats.h"
#include "analyser/sidd/IndexDataType1.h"
#include "analyser/sidd/LayerVisitors.h"
#include "analyser/sidd/NoCollect.h"
#include "analyser/sidd/NodeCache.h"
#include "analyser/sidd/StaticIdd.h"
#include "common/auxi/Instances.h"
#include "common/functions/repr/SimulatorFunction.h"

namespace {

using kelvor::ctmc::MV;
using kelvor::sidd::CacheDataList_;
using kelvor::sidd::CacheEntry_;
using kelvor::sidd::IndexDataType1;
using vesk::functions::Function;
using vesk::functions::SimulatorFunction;
using Index = unsigned long;
using Node = kelvor::sidd::SINode_<Index>;
using List = CacheDataList_<Index>;
using Entry = CacheEntry_<Index>;
using Rows = std::map<Index, Index>;

// A list of one entry per (first row, last row, row step) run, column 0 on.
List* listOf(const std::vector<std::array<Index, 3>>& runs, Function* rate = nullptr) {
  // The list is handed back as a raw pointer. The node that gets it through setCacheData takes it
  // over, so the callers never delete it themselves.
  auto* l = new List;
  // Rows advance by rs while columns advance by 1 from 0. The run {0, 7, 7} holds the pairs (0, 0)
  // and (7, 1), and {1, 0, 1}, whose last row lies before its first, holds none.
  for (const auto& [r0, r1, rs] : runs)
    l->addElement(new Entry(new IndexDataType1<Index, MV>(r0, r1, 0, 0, rs, 1), rate));
  return l;
}

// A table of cases, each run on a fresh node. The loop at the end checks after each case that no
// entry and no type 1 index data is left, so a list that a case hands over and the node loses
// shows up there.
TEST(NodeCache, OperationsOnOneNode) {
  struct Case {
    const char* name;
    std::function<void(Node&)> check;
  };
  const std::vector<Case> cases = {
      {"without slots every operation is harmless",
       [](Node& n) {
         std::map<Function*, Function*> done;
         // Deleting without slots has to be a no-op, because the loop below calls deleteCache
         // after each case, including this one and the one that has already deleted its cache.
         n.deleteCache();
         n.multiplyConstant(2.0, done);
         Rows rows;
         EXPECT_EQ(n.getNrCachedRows(4, rows), 0u);
         EXPECT_EQ(n.determineMaximalRow(), 0u);
         EXPECT_FALSE(n.cacheAllocated);
       }},
      {"initCache keeps slots that exist",
       [](Node& n) {
         n.initCache(3);
         List* l = listOf({{0, 2, 1}});
         n.setCacheData(l, 4, 7, 2);
         n.visitCount = 9;
         // The second call asks for 5 slots but must leave the 3 existing ones alone. Making new
         // slots would drop the list l and reset the visit count.
         n.initCache(5);
         EXPECT_EQ(n.nrTransitions, 3u);
         EXPECT_EQ(n.visitCount, 9u);
         EXPECT_EQ(n.getCacheData(4, 7, 2), l);
       }},
      {"target 0 sets the mark and stores nothing",
       [](Node& n) {
         n.initCache(2);
         // The list is not stored, so setCacheData itself has to free it. If it did not, the entry
         // count after this case would be 1 instead of 0.
         n.setCacheData(listOf({{0, 2, 1}}), 4, 0, 1);
         EXPECT_TRUE(n.hasCacheMarks[1]);
         EXPECT_FALSE(n.hasCacheMarks[0]);
         EXPECT_EQ(n.getCacheData(4, 0, 1), nullptr);
         EXPECT_TRUE(n.cacheMaps[1].empty());
       }},
      {"lookups insert nothing",
       [](Node& n) {
         n.initCache(2);
         n.setCacheData(listOf({{0, 2, 1}}), 4, 7, 0);
         EXPECT_EQ(n.getCacheData(5, 7, 0), nullptr);
         EXPECT_EQ(n.getCacheData(4, 8, 0), nullptr);
         EXPECT_EQ(n.getCacheData(4, 7, 1), nullptr);
         // A lookup written with the map's operator[] would have left an empty group for states
         // node 5 and an empty target 8 under node 4. Both sizes would then be 2.
         EXPECT_EQ(n.cacheMaps[0].size(), 1u);
         EXPECT_EQ(n.cacheMaps[0][4].size(), 1u);
         EXPECT_TRUE(n.cacheMaps[1].empty());
         Rows nodes;
         n.getCachedIddNodes(nodes);
         EXPECT_EQ(nodes, (Rows{{4, 1}}));
         n.determineMaximalRow();
         EXPECT_EQ(n.maximalRows.count(5), 0u);
       }},
      {"two targets under one states node",
       [](Node& n) {
         n.initCache(2);
         List* a = listOf({{0, 1, 1}});
         List* b = listOf({{5, 5, 1}});
         n.setCacheData(a, 4, 7, 1);
         n.setCacheData(b, 4, 9, 1);
         EXPECT_EQ(n.getCacheData(4, 7, 1), a);
         EXPECT_EQ(n.getCacheData(4, 9, 1), b);
         Rows rows, cols;
         // The rows of both targets are merged: 0 and 1 from the first list and 5 from the second,
         // which makes 3.
         EXPECT_EQ(n.getNrCachedRows(4, rows), 3u);
         EXPECT_EQ(rows, (Rows{{0, 0}, {1, 1}, {5, 5}}));
         // The first list covers columns 0 and 1, and the single pair of the second lies in column
         // 0 again. Distinct columns are counted, so the result is 2 and not 3.
         EXPECT_EQ(n.getNrCachedCols(4, cols), 2u);
       }},
      {"row counts per states node; empty groups record 0",
       [](Node& n) {
         n.initCache(3);
         n.setCacheData(listOf({{0, 2, 1}}), 4, 7, 0);
         n.setCacheData(listOf({{0, 0, 1}}), 9, 7, 2);
         n.setCacheData(listOf({{1, 0, 1}}), 6, 7, 1);  // a run of no pairs
         // The maximum is static, shared by the nodes of the whole process, and earlier tests may
         // have raised it. Hence only a lower bound can be checked below.
         const uint64_t before = Node::maximalRowsInNode;
         EXPECT_EQ(n.determineMaximalRow(), 3u);
         EXPECT_EQ(n.maximalRows, (std::map<uint32_t, uint64_t>{{4, 3}, {6, 0}, {9, 1}}));
         EXPECT_GE(Node::maximalRowsInNode, std::max<uint64_t>(before, 3));
         n.deleteCache();
         EXPECT_FALSE(n.cacheAllocated);
         EXPECT_EQ(n.maximalRows.size(), 3u);  // they survive the deletion
       }},
      {"the count is one more than the largest row, in 64 bits",
       [](Node& n) {
         n.initCache(1);
         // The first run has the rows 0 and 7, the second only row 2^32. The count is therefore
         // 2^32 + 1, which would shrink to 1 if it passed through a 32-bit value.
         n.setCacheData(listOf({{0, 7, 7}, {uint64_t(1) << 32, uint64_t(1) << 32, 1}}), 2, 3, 0);
         EXPECT_EQ(n.determineMaximalRow(), (uint64_t(1) << 32) + 1);
         // Equality on the static maximum holds only as long as no test run earlier in the same
         // process has recorded a larger row.
         EXPECT_EQ(Node::maximalRowsInNode, (uint64_t(1) << 32) + 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // The node dies inside this scope, before the counters are read. Its destructor runs after
      // deleteCache, so it must cope with lists that are already gone.
      Node n;
      c.check(n);
      n.deleteCache();
    }
    EXPECT_EQ(vesk::aux::Instances<Entry>(), 0u);
    EXPECT_EQ(kelvor::sidd::statsType1().instances, 0u);
  }
}

// A walk or a solve ended by an exception never reaches deleteCache: the
// node still owns its lists, and they die with it.
TEST(NodeCache, ANodeReleasesItsListsWithoutDeleteCache) {
  {
    Node n;
    n.initCache(2);
    n.setCacheData(listOf({{0, 1, 1}}), 4, 7, 0);
    n.setCacheData(listOf({{5, 5, 1}, {6, 6, 1}}), 4, 9, 1);
    // One entry under target 7 and two under target 9.
    EXPECT_EQ(vesk::aux::Instances<Entry>(), 3u);
  }
  EXPECT_EQ(vesk::aux::Instances<Entry>(), 0u);
  EXPECT_EQ(kelvor::sidd::statsType1().instances, 0u);
}

// The index of the set whose z node lies under both y nodes: levels x, y, z.
class LayerWalk : public testing::Test {
 protected:
  void SetUp() override {
    // For x = 0 the y values are 0 and 1, for x = 1 only 2, so there are two different y nodes. z
    // is 0 or 2 in each case, which gives a single z node below both.
    fx_ = kelvor::test::Fixture::ofSet("shared", 3, {{0, 0, 0}, {0, 0, 2}, {0, 1, 0}, {0, 1, 2}, {1, 2, 0}, {1, 2, 2}});
    idx_ = std::make_unique<kelvor::test::Index>(fx_->set);
  }
  void TearDown() override {
    // The index was made from the fixture's set, so it is released first.
    idx_.reset();
    fx_.reset();
  }
  std::vector<unsigned> nodesAt(unsigned level) const {
    std::vector<unsigned> out;
    // Nodes 0 and 1 are the terminals; inner nodes are numbered from 2.
    for (unsigned k = 2; k < idx_->getNodeCount(); ++k) {
      if (idx_->getNode(k).level == level) out.push_back(k);
    }
    return out;
  }
  std::unique_ptr<kelvor::test::Fixture> fx_;
  std::unique_ptr<kelvor::test::Index> idx_;
};

// Counts the nodes handed to it, and stops at its level as the others do.
struct Counting : kelvor::sidd::TraverseToLayer_<Node> {
  explicit Counting(unsigned level) : level(level) {}
  bool useNode(Node& node) override {
    ++seen[&node];
    // Returning false keeps the walk from going below this node, which is how a visitor limits its
    // walk to a level.
    return node.level != level;
  }
  unsigned level;
  std::map<Node*, int> seen;
};

TEST_F(LayerWalk, EachNodeOnceAndNothingBelowTheLevel) {
  ASSERT_EQ(nodesAt(2).size(), 1u);  // the shared z node
  Counting all(3);
  idx_->simpleTraverse_(idx_->getRoot(), all);
  // The two terminals are not handed over. What remains is the root, two y nodes and one z node.
  EXPECT_EQ(all.seen.size(), idx_->getNodeCount() - 2);
  // The z node can be reached through both y nodes. It is counted once because the walk marks the
  // nodes it has visited.
  for (const auto& [node, times] : all.seen) EXPECT_EQ(times, 1);
  idx_->unmark();

  Counting toY(1);
  idx_->simpleTraverse_(idx_->getRoot(), toY);
  EXPECT_EQ(toY.seen.size(), 1 + nodesAt(1).size());
  for (const auto& [node, times] : toY.seen) EXPECT_LE(node->level, 1u);
  // Without unmark a second walk visits nothing.
  Counting again(3);
  idx_->simpleTraverse_(idx_->getRoot(), again);
  EXPECT_TRUE(again.seen.empty());
  // The marks are cleared before the terminals are tried, so that an empty result cannot come from
  // marks left by an earlier walk.
  idx_->unmark();
  // The terminals hand nothing to the visitor.
  idx_->simpleTraverse_(0, again);
  idx_->simpleTraverse_(1, again);
  EXPECT_TRUE(again.seen.empty());
}

TEST_F(LayerWalk, InitScaleRowInformationAndDelete) {
  const unsigned level = 1;
  const std::vector<unsigned> ys = nodesAt(level);
  ASSERT_EQ(ys.size(), 2u);
  kelvor::sidd::CacheInit<Node> init(level, 2);
  idx_->simpleTraverse_(idx_->getRoot(), init);
  idx_->unmark();
  // Only the nodes at the given level get slots, not those the walk passes on its way there.
  for (unsigned k = 2; k < idx_->getNodeCount(); ++k)
    EXPECT_EQ(idx_->getNode(k).cacheAllocated, idx_->getNode(k).level == level) << k;
  std::ostringstream dot;
  idx_->writeDot(dot);
  for (unsigned k : ys)
    EXPECT_NE(dot.str().find(std::to_string(k) + "[label=\"1 [" + std::to_string(k) + "]CN\"]"), std::string::npos);
  EXPECT_EQ(dot.str().find("0 [2]CN"), std::string::npos);

  // One function in both nodes, and one of its own in the second.
  Function* shared = new SimulatorFunction(1.5);
  Function* own = new SimulatorFunction(4.0);
  idx_->getNode(ys[0]).setCacheData(listOf({{0, 1, 1}}, shared), 4, 2, 0);
  idx_->getNode(ys[1]).setCacheData(listOf({{0, 2, 2}}, shared), 4, 2, 1);
  idx_->getNode(ys[1]).setCacheData(listOf({{0, 5, 1}}, own), 9, 2, 1);
  {
    // The shared function is reached through both nodes but must be scaled once per walk: 1.5
    // becomes 3.0, not 6.0. The same visitor has to serve the whole walk for this.
    kelvor::sidd::CacheMultiplyConstant<Node> scale(level, 2.0);
    idx_->simpleTraverse_(idx_->getRoot(), scale);
    idx_->unmark();
    EXPECT_EQ(shared->compute(nullptr, 0), 3.0);
    EXPECT_EQ(own->compute(nullptr, 0), 8.0);
  }
  kelvor::sidd::CacheMultiplyConstant<Node> scaleAgain(level, 0.5);  // a new walk scales anew
  idx_->simpleTraverse_(idx_->getRoot(), scaleAgain);
  idx_->unmark();
  EXPECT_EQ(shared->compute(nullptr, 0), 1.5);

  kelvor::sidd::CreateRowInformation<Node> rows(level);
  idx_->simpleTraverse_(idx_->getRoot(), rows);
  idx_->unmark();
  // The largest row over both nodes is 5, from the run {0, 5, 1}, so the maximum is 6.
  EXPECT_EQ(rows.maximum, 6u);
  EXPECT_EQ(idx_->getNode(ys[0]).maximalRows, (std::map<uint32_t, uint64_t>{{4, 2}}));
  // The run {0, 2, 2} has only the rows 0 and 2, yet counts as 3: the value is the largest row
  // plus one, not the number of rows in use.
  EXPECT_EQ(idx_->getNode(ys[1]).maximalRows, (std::map<uint32_t, uint64_t>{{4, 3}, {9, 6}}));

  kelvor::sidd::CacheDelete<Node> del(level);
  idx_->simpleTraverse_(idx_->getRoot(), del);
  idx_->unmark();
  for (unsigned k : ys) EXPECT_FALSE(idx_->getNode(k).cacheAllocated);
  EXPECT_EQ(vesk::aux::Instances<Entry>(), 0u);
  EXPECT_EQ(kelvor::sidd::statsType1().instances, 0u);
}

// The cache deletion of the solver engine, in its order, over caches whose
// shared runs sit in both nodes and in the run-keyed table.
TEST_F(LayerWalk, DeletionOrderLeavesNoIndexDataAndNoEntry) {
  kelvor::sidd::test::registerBlockSize();
  using F = kelvor::ctmc::MatrixExtraction_<kelvor::sidd::ExtractionALL, kelvor::ctmc::FWDFiring, MV,
                                            kelvor::sidd::NoCollect>;
  using A = kelvor::ctmc::Analysis<kelvor::ctmc::BasicSimpleMatrixVector, F, void, void, void, void>;
  const unsigned level = 1;
  kelvor::sidd::CacheInit<Node> init(level, 1);
  idx_->simpleTraverse_(idx_->getRoot(), init);
  idx_->unmark();
  Function* rate = new SimulatorFunction(1.0);
  for (unsigned k : nodesAt(level)) {
    // The entries are built from lookUp rather than by listOf, so that the second node finds the
    // runs already in the table and shares them with the first.
    auto* l = new List;
    l->addElement(new Entry(Entry::lookUp<F>(0, 1, 0, 1, 1, 1), rate));
    l->addElement(new Entry(Entry::lookUp<F>(0, 300, 0, 300, 1, 1), rate));
    idx_->getNode(k).setCacheData(l, 5, 2, 0);
  }
  Entry::lookUp<F>(7, 7, 7, 7, 1, 1);  // listed, never taken
  // The instance counts are those of the three distinct runs looked up. The second node's lookups
  // add none.
  EXPECT_EQ(kelvor::sidd::statsType1().instances, 3u);
  EXPECT_EQ(kelvor::sidd::statsType3().instances, 1u);
  // Two nodes with two entries each. The run at row 7 is in the table but in no list, so it adds
  // nothing.
  EXPECT_EQ(Entry::referencesToCD1(), 4u);

  // The tables are emptied while the nodes still hold their lists. Runs in use have to outlive
  // their table entry until the lists let go of them, and the run at row 7, which no list holds,
  // has to go with the table.
  kelvor::sidd::IndexDataBase<Index>::clearLookUpTables();
  kelvor::sidd::clearLookUpTables<Index, A>();
  Entry::clearLookUpTable();
  kelvor::sidd::CacheDelete<Node> del(level);
  idx_->simpleTraverse_(idx_->getRoot(), del);
  idx_->unmark();
  // Live objects and table entries are checked separately for each encoding, since either could be
  // left behind without the other.
  for (auto* s : {&kelvor::sidd::statsType1, &kelvor::sidd::statsType2, &kelvor::sidd::statsType3,
                  &kelvor::sidd::statsType4, &kelvor::sidd::statsType5, &kelvor::sidd::statsType6}) {
    EXPECT_EQ((*s)().instances, 0u);
    EXPECT_EQ((*s)().entries, 0u);
  }
  EXPECT_EQ(vesk::aux::Instances<Entry>(), 0u);
}

}  // namespace
