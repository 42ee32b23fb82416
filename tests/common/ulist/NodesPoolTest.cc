/*
 * Tests the pool that hands out list cells, through the addresses it returns and the counters it
 * keeps. A cell comes either from the uncut rest of a chunk or from the chain of returned cells,
 * and the tests follow both sources.
 */
#include "common/ulist/NodesPool.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace vesk::ulist {
namespace {

TEST(NodesPoolTest, FreshPoolCutsCellsFromChunksOfTheSetSize) {
  NodesPool pool;
  EXPECT_EQ(pool.getChunkCount(), 0u);
  EXPECT_EQ(pool.getNrFreeNodes(), 0u);

  Node* n = pool.getNode();
  EXPECT_EQ(n->next, nullptr);
  EXPECT_EQ(n->val, 0u);
  EXPECT_EQ(pool.getChunkCount(), 1u);
  EXPECT_EQ(pool.getCellsInChunks(), 1024u);
  EXPECT_EQ(pool.getNrFreeNodes(), 1023u);

  // A set keeps each address once, so its size proves that no cell was handed out twice.
  std::set<Node*> seen{n};
  for (int i = 1; i < 1024; ++i) seen.insert(pool.getNode());
  EXPECT_EQ(seen.size(), 1024u);
  EXPECT_EQ(pool.getChunkCount(), 1u);
  EXPECT_EQ(pool.getNrFreeNodes(), 0u);

  pool.getNode();
  EXPECT_EQ(pool.getChunkCount(), 2u);
  EXPECT_EQ(pool.getNrFreeNodes(), 1023u);
  EXPECT_EQ(pool.getFreshUsed(), 1025u);
  EXPECT_EQ(pool.getGotCount(), 1025u);
  EXPECT_EQ(pool.getReusedCount(), 0u);

  // A new size applies to the next chunk only.
  pool.setChunkSize(3);
  // The second chunk still has 1023 cells of the old size. Only the request after them opens a
  // chunk of 3.
  for (int i = 0; i < 1023; ++i) pool.getNode();
  EXPECT_EQ(pool.getChunkCount(), 2u);
  pool.getNode();
  EXPECT_EQ(pool.getCellsInChunks(), 2048u + 3u);
}

TEST(NodesPoolTest, ReturnedCellsComeBackLastInFirstOutAndCleared) {
  NodesPool pool;
  Node* a = pool.getNode();
  Node* b = pool.getNode();
  // Returning null is allowed and is not counted.
  pool.putNode(nullptr);
  EXPECT_EQ(pool.getPutCount(), 0u);

  a->val = 7;
  a->next = b;
  pool.putNode(a);
  pool.putNode(b);
  EXPECT_EQ(pool.getPutCount(), 2u);
  EXPECT_EQ(pool.getFreeCount(), 2u);
  // Free cells are the 1022 never cut from the chunk plus the 2 returned.
  EXPECT_EQ(pool.getNrFreeNodes(), 1022u + 2u);

  EXPECT_EQ(pool.getNode(), b);
  Node* again = pool.getNode();
  EXPECT_EQ(again, a);
  EXPECT_EQ(again->val, 0u);
  EXPECT_EQ(again->next, nullptr);
  EXPECT_EQ(pool.getReusedCount(), 2u);
  EXPECT_EQ(pool.getFreeCount(), 0u);
  EXPECT_EQ(pool.getGotCount(), 4u);
  EXPECT_EQ(pool.getFreshUsed(), 2u);
}

TEST(NodesPoolTest, LinkedChainIsReturnedInOneStep) {
  NodesPool pool;
  std::vector<Node*> cells;
  for (int i = 0; i < 4; ++i) cells.push_back(pool.getNode());
  for (int i = 0; i < 3; ++i) cells[i]->next = cells[i + 1];
  // Leaves one cell on the free chain, so that the chain added next has something to link to.
  pool.putNode(pool.getNode());  // something already on the free chain
  Node* before = pool.getNode();
  pool.putNode(before);

  // First cell, last cell and length. The chain goes in front in its own order, with the older
  // cell behind it.
  pool.putLinkedList(cells[0], cells[3], 4);
  EXPECT_EQ(pool.getFreeCount(), 5u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pool.getNode(), cells[i]);
  EXPECT_EQ(pool.getNode(), before);
}

TEST(NodesPoolTest, LimitIsOnlyStoredAndZeroChunkSizeStillServes) {
  NodesPool pool;
  EXPECT_EQ(pool.getLimit(), 64u);
  pool.setLimit(1);
  EXPECT_EQ(pool.getLimit(), 1u);
  // Even with a size of zero, each request must yield a distinct cell.
  pool.setChunkSize(0);
  std::set<Node*> seen;
  for (int i = 0; i < 5000; ++i) seen.insert(pool.getNode());
  EXPECT_EQ(seen.size(), 5000u);
}

TEST(NodesPoolTest, PrintStatisticWritesTheCounters) {
  NodesPool pool;
  // 131072 cells of 16 bytes make 2097152 bytes, the 2MB expected below.
  pool.setChunkSize(131072);
  Node* n = pool.getNode();
  pool.getNode();
  pool.putNode(n);
  pool.getNode();
  testing::internal::CaptureStdout();
  pool.printStatistic();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "chunks got: 1\n"
            "totally nodes in chunks: 131072 (2MB)\n"
            "totally nodes used: 2\n"
            "nodes got: 3\n"
            "nodes put: 1\n"
            "nodes reused: 1\n");
}

}  // namespace
}  // namespace vesk::ulist
