/*
 * Checks per-index reference counts, the joint life cycle of six operation caches and the
 * chain-length histogram of a hash table. The cache set works on pointers owned by its user: they
 * start null, create() fills them, and destroy() sets them back to null. Each part is driven
 * through its public calls and compared with counts or printed text worked out by hand.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "common/dd/ExtRefs.h"
#include "common/dd/OpCacheSet.h"
#include "common/dd/UniqueHashStats.h"

namespace {

using namespace vesk::dd;

TEST(ExtRefs, CountsInnerNodesOnly) {
  ExtRefs refs;
  // 0 and 1 are terminals and are skipped; 5 comes twice but makes one entry, so the size is 2.
  for (uint32_t r : {0u, 1u, 5u, 5u, 7u}) refs.count(r);
  EXPECT_EQ(refs.size(), 2u);
  EXPECT_EQ(refs.get(0), 0);
  EXPECT_EQ(refs.get(5), 2);
  EXPECT_EQ(refs.get(7), 1);
  EXPECT_TRUE(refs.uncount(5));
  EXPECT_EQ(refs.get(5), 1);
  EXPECT_TRUE(refs.uncount(5));
  // The last reference removes the entry, so a further release is an error.
  EXPECT_EQ(refs.size(), 1u);
  EXPECT_FALSE(refs.uncount(5));
  EXPECT_FALSE(refs.uncount(9));
  // Terminals are never counted, so releasing them always succeeds.
  EXPECT_TRUE(refs.uncount(0));
  EXPECT_TRUE(refs.uncount(1));
  EXPECT_EQ(refs.begin()->first, 7u);
}

// The set refers to these pointers themselves, so what create() and destroy() do shows in the
// fields. They are declared before it so that they are already null when it is built.
struct Caches {
  FireOpCache* fire = nullptr;
  BasicOpCache* basic = nullptr;
  UnaryOpCache* unary = nullptr;
  AbstractOpCache* abstract = nullptr;
  StatesOpCache* states = nullptr;
  StatesOpCache* maxState = nullptr;
  OpCacheSet set{fire, basic, unary, abstract, states, maxState};
};

TEST(OpCacheSet, LifeCycleAndStatistics) {
  Caches c;
  std::ostringstream none;
  c.set.printStatistics(none);
  EXPECT_EQ(none.str(), "");

  // The arguments are bit counts: 1 gives 2 slots and 5 gives 32. The abstract cache has no
  // argument of its own.
  c.set.create(1, 2, 3, 4, 5);
  EXPECT_EQ(c.fire->size(), 2u);
  EXPECT_EQ(c.basic->size(), 4u);
  EXPECT_EQ(c.unary->size(), 8u);
  EXPECT_EQ(c.abstract->size(), 8u);  // sized like the unary cache
  EXPECT_EQ(c.states->size(), 16u);
  EXPECT_EQ(c.maxState->size(), 32u);

  c.basic->at(1) = BasicOpEntry{packOpNode(1, 3), 4, 5};
  c.states->at(2).node = 6;
  c.basic->hits = 3;
  c.basic->misses = 4;
  // Clearing empties the entries but keeps the hit and miss counters, so 3, 4 and their sum 7 are
  // still printed below.
  c.set.clear();
  EXPECT_FALSE(c.basic->entry(1).used());
  EXPECT_EQ(c.states->entry(2).node, 0u);

  std::ostringstream os;
  c.set.printStatistics(os);
  const std::string s = os.str();
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(s.rfind("fire ops cache: hits/miss/sum: 0 0 0\nused/not used/entry size/cache size: 0 2 16 0MB\n"
                    "basic ops cache: hits/miss/sum: 3 4 7\n",
                    0),
            0u);
  EXPECT_NE(s.find("\nmax state cache: hits/miss/sum: 0 0 0\nused/not used/entry size/cache size: 0 32 32 0MB\n"),
            std::string::npos);

  c.set.destroy();
  EXPECT_EQ(c.fire, nullptr);
  EXPECT_EQ(c.maxState, nullptr);
}

struct ChainNode {
  uint32_t next;
  uint32_t chainNext() const { return next; }
};

TEST(UniqueHashStats, ChainHistogram) {
  // Slot 0 empty, slot 1 holds 1 -> 2, slot 2 a chain of twelve nodes.
  ChainNode nodes[16] = {};
  nodes[1].next = 2;
  // Links 3 -> 4 up to 13 -> 14. Index 0 ends a chain, and nodes[14].next is still 0.
  for (uint32_t i = 3; i < 14; ++i) nodes[i].next = i + 1;
  const uint32_t hash[4] = {0, 1, 3, 0};
  std::ostringstream os;
  // 2 is the bit count of the four slots. Slots 0 and 3 are empty, giving the line "0 2", and the
  // chain of twelve falls into the ">= 10" line.
  analyseUniqueHash(os, hash, 2, nodes);
  EXPECT_EQ(os.str(),
            "uniqueHash elements/entry size/size: 4 4 0MB\n0 2\n1 0\n2 1\n3 0\n4 0\n5 0\n6 0\n7 0\n8 0\n9 0\n"
            ">= 10 1\n");
  std::ostringstream empty;
  // A null table prints nothing, not even the heading.
  analyseUniqueHash<ChainNode>(empty, nullptr, 2, nodes);
  EXPECT_EQ(empty.str(), "");
}

}  // namespace
