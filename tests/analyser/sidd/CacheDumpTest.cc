/*
 * Pins the text and figures that an index reports about its nodes and their cached lists. The
 * tests put lists into the nodes of a five-state index by hand, or let a small net build them, and
 * compare dumps, sizes and compression with worked values. Lists, runs and rate functions are
 * shared by reference count, while the table of runs does not count its own pointers. Each test
 * with hand-made lists therefore clears that table before it deletes the caches. Several figures
 * are process-wide, so they are compared as differences or expected to return to zero.
 */
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "BlockSizeOption.h"
#include "Fixtures.h"
#include "RatedNet.h"
#include "analyser/sidd/IndexDataStats.h"
#include "analyser/sidd/IndexDataType2.h"
#include "analyser/sidd/PrintNodeInformation.h"
#include "common/functions/repr/SimulatorFunction.h"

namespace {

using kelvor::sidd::CacheDataList_;
using kelvor::sidd::CacheEntry_;
using kelvor::test::Fixture;
using kelvor::test::kWorked;
using vesk::functions::SimulatorFunction;
using Index = kelvor::test::Index;
using Entry = CacheEntry_<unsigned long>;
using List = CacheDataList_<unsigned long>;
using FwdMV = kelvor::sidd::BuildALLFWDMV;

std::string dump(const Index& idx) {
  std::ostringstream os;
  idx.printNodes(os);
  return os.str();
}

// Gives a function's own printout, so that the expected dump does not depend on how the number is
// formatted.
std::string functionText(vesk::functions::Function& f) {
  std::ostringstream os;
  f.print(os);
  return os.str();
}

// The node dump: edges on one open line, then the cached lists of a
// cache-level node by transition, states node and target.
TEST(CacheDump, NodesOfTheWorkedExample) {
  // The block size comes from this option when a run is looked up, so it is registered before any
  // entry is made.
  kelvor::sidd::test::registerBlockSize();
  auto fx = Fixture::ofSet("worked example", 2, kWorked);
  Index idx(fx->set);
  // An edge reads [from,to) --> child#offset, where the offset is the number of states before it.
  // Under the root, value 0 leads to the two states of node 3, value 1 to the one state of node 4
  // at offset 2, and value 2 to node 3 again at offset 3; the last edge carries the total, 5.
  const std::string edges2 = "\nroot_: 2var_: 0\n [0,1) --> 3#0 [1,2) --> 4#2 [2,3) --> 3#3 [3,oo) --> 0#5";
  const std::string edges3 = "\nroot_: 3var_: 1\n [0,2) --> 1#0 [2,oo) --> 0#2";
  const std::string edges4 = "\nroot_: 4var_: 1\n [0,1) --> 1#0 [1,oo) --> 0#1";
  EXPECT_EQ(dump(idx), edges2 + edges3 + edges4);
  std::ostringstream terminals;
  kelvor::sidd::PrintNodeInformation<unsigned long> print(terminals);
  // The terminal nodes 0 and 1 write nothing.
  print(idx.getNode(0), 0);
  print(idx.getNode(1), 1);
  EXPECT_EQ(terminals.str(), "");

  // Slots without marks; a mark without a list; a list with one entry.
  idx.getNode(4).initCache(5);
  idx.getNode(3).initCache(5);
  // The last argument is the transition in the dump, the two before it are the pair in brackets.
  // This call leaves only the heading of transition 2, without a line for a pair.
  idx.getNode(3).setCacheData(new List, 17, 0, 2);
  auto* f = new SimulatorFunction(2.5);
  const std::string fText = functionText(*f);
  auto* list = new List;
  list->addElement(new Entry(Entry::lookUp<FwdMV>(0, 1, 0, 1, 1, 1), f));
  idx.getNode(3).setCacheData(list, 17, 3, 4);
  // Node 3 ends its open edge line and then lists transitions 2 and 4, the latter with the pairs
  // (0,0) and (1,1). Node 4 has slots but no marks, so its cache adds a single line end.
  EXPECT_EQ(dump(idx), edges2 + edges3 + "\ntransId: 2\n\ntransId: 4\n(17 , 3) --> " + fText +
                           "\n( 0 , 0) \n( 1 , 1) \n\n" + edges4 + "\n");

  std::ostringstream levels;
  idx.writeCacheStatistic(levels);
  // Each line holds the level, the states summed over its nodes, the number of nodes and their
  // average: level 1 has node 3 with 2 states and node 4 with 1, so 3 over 2 gives 1.5.
  EXPECT_EQ(levels.str(), "0 : 5 : 1 : 5\n1 : 3 : 2 : 1.5\n");
  // The table goes first: its pointers are not counted, so it would keep pointing to runs that the
  // deleted caches have freed.
  Entry::clearLookUpTable();
  idx.getNode(3).deleteCache();
  idx.getNode(4).deleteCache();
}

// Sizes and compression of a node whose lists hold one entry each: a
// shared progression of 100 pairs (4 words, 2 holders) and an explicit
// list of 3 pairs (6 words).
TEST(CacheDump, SizesAndCompressionOfANode) {
  kelvor::sidd::test::registerBlockSize();
  auto fx = Fixture::ofSet("worked example", 2, kWorked);
  Index idx(fx->set);
  auto& node = idx.getNode(3);
  auto& other = idx.getNode(4);
  unsigned long visits = 0, entries = 0;
  double size = 0.0;
  node.visitCount = 7;
  // Without a cache the visits are still added, while entries and size stay 0.
  node.getCacheSizes(visits, entries, size);
  EXPECT_EQ(visits, 7u);
  EXPECT_EQ(entries, 0u);
  EXPECT_EQ(size, 0.0);
  EXPECT_EQ(node.avgRelativeCompression(), 0.0);

  node.initCache(3);
  other.initCache(3);
  // Rows and columns 0, 2, ..., 198 make 198 / 2 + 1 = 100 pairs.
  auto* run = Entry::lookUp<FwdMV>(0, 198, 0, 198, 2, 2);
  ASSERT_EQ(run->entries(), 100u);
  ASSERT_EQ(run->arraySize(), 4u);
  auto* shared = new SimulatorFunction(1.0);
  auto* a = new List;
  a->addElement(new Entry(run, shared));
  // The second list holds the same run in another node, which makes two holders and halves the
  // run's share of the size in each.
  auto* b = new List;
  b->addElement(new Entry(run, shared));
  const std::vector<unsigned long> rows = {0, 1, 5}, cols = {2, 0, 1};
  auto* c = new List;
  c->addElement(new Entry(kelvor::sidd::IndexDataType2<unsigned long, FwdMV>::createInstance(rows, cols, 3),
                          new SimulatorFunction(3.0)));
  ASSERT_EQ(c->arraySize(), 6u);
  node.setCacheData(a, 1, 3, 0);
  node.setCacheData(c, 1, 4, 2);
  other.setCacheData(b, 1, 3, 0);

  visits = entries = 0;
  size = 0.0;
  node.getCacheSizes(visits, entries, size);
  EXPECT_EQ(visits, 0u);  // initCache starts the count again
  EXPECT_EQ(entries, 103u);
  // The shared run counts 4 / 2 = 2 words for this node, the explicit list its full 6, so 8 in
  // total.
  EXPECT_DOUBLE_EQ(size, 4.0 / 2 + 6.0);

  testing::internal::CaptureStdout();
  // Each list contributes its share of words per pair: 2 / 100 = 0.02 for the run and 6 / 3 = 2
  // for the explicit list. Their sum, 2.02, is divided by the 2 lists.
  EXPECT_DOUBLE_EQ(node.avgRelativeCompression(), 1.01);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " c/cnt : 2.020000/ 2 = 1.010000\n");

  using Stat = Index::CreateCacheStatistic;
  // These totals are static and keep growing over the process, so the test compares differences
  // from here.
  const double entries0 = Stat::cachedEntries(), size0 = Stat::size(), compression0 = Stat::compression();
  Stat stat;
  testing::internal::CaptureStdout();
  stat(node, 3);
  // The first line comes from avgRelativeCompression, which the statistic calls; the second gives
  // the average, the visits, the entries and the size.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " c/cnt : 2.020000/ 2 = 1.010000\n c : 1.010000 v: 0 s: 103 cE 8.000000\n");
  EXPECT_DOUBLE_EQ(Stat::cachedEntries() - entries0, 103.0);
  EXPECT_DOUBLE_EQ(Stat::size() - size0, 8.0);
  EXPECT_DOUBLE_EQ(Stat::compression() - compression0, 1.01 / 2);
  // A node without lists adds nothing and writes nothing.
  testing::internal::CaptureStdout();
  EXPECT_TRUE(stat.useNode(idx.getNode(2)));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_DOUBLE_EQ(Stat::cachedEntries() - entries0, 103.0);

  Entry::clearLookUpTable();
  node.deleteCache();
  other.deleteCache();
}

// The two-place net right after building at level 1: four single pairs,
// each an explicit list; node 3 dumps its one cached position.
TEST(CacheDump, TwoPlaceNetAfterBuilding) {
  kelvor::sidd::test::registerBlockSize();
  kelvor::test::RatedNet rn(kelvor::test::WalkedNet::fromAndl(kelvor::test::traversalNet("swap").andl),
                            kelvor::test::RateKind::Given);
  rn.initCaches(1);
  EXPECT_EQ(rn.build<FwdMV>(1, rn.n->rs), "4");
  const std::string zero = "instances  0 entries 0 avg 0\n";
  testing::internal::CaptureStdout();
  kelvor::sidd::printIndexDataStatisticsBlock();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "--Index data stats:\nType1 :\n" + zero +
                                                        "type2 :\ninstances  4 entries 4 avg 1\ntype3 :\n" + zero +
                                                        "type4 :\n" + zero + "type5 :\n" + zero + "type6 :\n" + zero);

  std::ostringstream os;
  kelvor::sidd::PrintNodeInformation<unsigned long> print(os);
  print(rn.n->index->getNode(3), 3);
  std::smatch m;
  // The match results point into this string, so it has to outlive m.
  const std::string text = os.str();
  // The number of the states node is matched as a group instead of being fixed; it must be at
  // least 2, as 0 and 1 are the terminals.
  ASSERT_TRUE(std::regex_match(text, m,
                               std::regex("\nroot_: 3var_: 1\n \\[0,2\\) --> 0#0 \\[2,3\\) --> 1#0 \\[3,oo\\) --> 0#1\n"
                                          "transId: 1\n\\(([0-9]+) , 4\\) --> ([^\n]*)\n\\( 0 , 0\\) \n\n")))
      << text;
  EXPECT_GE(std::stoul(m[1].str()), 2u);
  EXPECT_EQ(std::stod(m[2].str()), 2.0);
  rn.deleteCaches(1);
  testing::internal::CaptureStdout();
  kelvor::sidd::printIndexDataStatisticsBlock();
  // All counters are back at zero, so deleting the caches has freed the four pair lists.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "--Index data stats:\nType1 :\n" + zero + "type2 :\n" + zero +
                                                        "type3 :\n" + zero + "type4 :\n" + zero + "type5 :\n" + zero +
                                                        "type6 :\n" + zero);
}

}  // namespace
