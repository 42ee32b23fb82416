// Cache entries, entry lists, the run-keyed table, the statistics block and
// the deletion order of the caches.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BlockSizeOption.h"
#include "analyser/policy/Analysis.h"
#include "analyser/policy/Firing.h"
#include "analyser/policy/Kernels.h"
#include "analyser/policy/MatrixExtraction.h"
#include "analyser/policy/ValueMode.h"
#include "analyser/sidd/BlockSize.h"
#include "analyser/sidd/CacheDataList.h"
#include "analyser/sidd/CacheEntry.h"
#include "analyser/sidd/CacheInfo.h"
#include "analyser/sidd/ExtractionALL.h"
#include "analyser/sidd/IndexDataStats.h"
#include "analyser/sidd/NoCollect.h"
#include "common/auxi/Instances.h"
#include "common/functions/repr/SimulatorFunction.h"

namespace {

using kelvor::sidd::CacheDataList_;
using kelvor::sidd::CacheEntry_;
using kelvor::sidd::IndexDataBase;
using vesk::functions::Function;
using vesk::functions::SimulatorFunction;
using Index = unsigned long;
using Entry = CacheEntry_<Index>;
using List = CacheDataList_<Index>;
using FwdMV = kelvor::ctmc::MatrixExtraction_<kelvor::sidd::ExtractionALL, kelvor::ctmc::FWDFiring, kelvor::ctmc::MV,
                                              kelvor::sidd::NoCollect>;
using FwdRS = kelvor::ctmc::MatrixExtraction_<kelvor::sidd::ExtractionALL, kelvor::ctmc::FWDFiring, kelvor::ctmc::RS,
                                              kelvor::sidd::NoCollect>;

// Sets the block size to 100 before every test and empties the table of runs afterwards. The table
// is static and the counters of instances are process-wide, so a run left behind by one test would
// show in the figures of the next.
class CacheEntryTest : public testing::Test {
 protected:
  void SetUp() override { kelvor::sidd::test::registerBlockSize(); }
  // Every test empties the table before its entries die, as the cache
  // deletion does; what is left here was never taken.
  void TearDown() override { Entry::clearLookUpTable(); }
};

// Runs with both steps 1 become Type 3 once last minus first exceeds the block size: 1 to 102
// spans 101 and qualifies, 1 to 101 spans 100 and stays Type 1. Other steps stay Type 1 at any
// length, as 1 to 500 by 2 does with 499 / 2 + 1 = 250 pairs. The row bounds and the row step give
// the number of pairs.
TEST_F(CacheEntryTest, LookUpChoosesTheTypeBySpanAndSteps) {
  struct Case {
    Index r0, r1, c0, c1, rs, cs;
    int type;
    Index entries;
  };
  // From 0 to the largest index the count, span + 1, overflows to 0. The run from 1 to 0 has the
  // same wrapped span, so both are long by span and empty by count.
  const Index wrap = std::numeric_limits<Index>::max();
  const std::vector<Case> cases = {
      {1, 5, 1, 5, 1, 1, 1, 5},       {1, 101, 1, 101, 1, 1, 1, 101},  // span 100: not above the block size
      {1, 102, 1, 102, 1, 1, 3, 102}, {1, 200, 1, 200, 1, 1, 3, 200}, {1, 500, 1, 500, 2, 2, 1, 250},
      {1, 500, 1, 500, 1, 2, 1, 500}, {1, 0, 1, 0, 1, 1, 3, 0},  // the counter's empty run: the span wraps
      {0, wrap, 0, wrap, 1, 1, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Entry::runKey(c.r0, c.r1, c.c0, c.c1, c.rs, c.cs));
    IndexDataBase<Index>* d = Entry::lookUp<FwdMV>(c.r0, c.r1, c.c0, c.c1, c.rs, c.cs);
    EXPECT_EQ(d->getType(), c.type);
    EXPECT_EQ(d->entries(), c.entries);
    // The table does not count as a holder; only entries do.
    EXPECT_EQ(d->refs(), 0u);
  }
}

TEST_F(CacheEntryTest, RunsAreSharedPerKeyAndValueMode) {
  // The key lists first and last row, first and last column, then the row and column steps, each
  // closed by "#", so that neighbouring numbers cannot run together.
  EXPECT_EQ(Entry::runKey(1, 5, 1, 5, 1, 1), "1#5#1#5#1#1#");
  EXPECT_EQ(Entry::runKey(10, 28, 3, 9, 6, 2), "10#28#3#9#6#2#");
  // Full-width steps in the key: 2^32 + 1 is not the step 1.
  EXPECT_EQ(Entry::runKey(0, 8589934594, 0, 0, 4294967297, 0), "0#8589934594#0#0#4294967297#0#");

  IndexDataBase<Index>* a = Entry::lookUp<FwdMV>(1, 5, 1, 5, 1, 1);
  EXPECT_EQ(Entry::lookUp<FwdMV>(1, 5, 1, 5, 1, 1), a);
  EXPECT_EQ((Entry::lookUp<kelvor::ctmc::MV>(1, 5, 1, 5, 1, 1)), a);  // same arithmetic, same instance
  // The value mode is part of the table key, so the same run under RS is a separate instance.
  EXPECT_NE(Entry::lookUp<FwdRS>(1, 5, 1, 5, 1, 1), a);
  EXPECT_NE(Entry::lookUp<FwdMV>(1, 5, 1, 6, 1, 1), a);  // the last column alone makes another key
  EXPECT_NE(Entry::lookUp<FwdMV>(1, 5, 1, 5, 1, 4294967297), a);
  // The stored key is the run key followed by the name of the value mode.
  EXPECT_EQ(Entry::cd1map.count("1#5#1#5#1#1#MV"), 1u);
  EXPECT_EQ(Entry::referencesToCD1(), 0u);
  {
    Entry e1(a, nullptr), e2(a, nullptr);
    // Counts the entries that hold runs of the table, not the runs: several are listed here, but
    // only a has holders.
    EXPECT_EQ(Entry::referencesToCD1(), 2u);
    EXPECT_EQ(e1.refs(), 2u);
    // Cleared while e1 and e2 still live. They keep their run after it has left the table and
    // release it at the end of the block.
    Entry::clearLookUpTable();
  }
}

TEST_F(CacheEntryTest, ClearingDeletesOnlyTheUnheld) {
  IndexDataBase<Index>* held = Entry::lookUp<FwdMV>(1, 5, 1, 5, 1, 1);
  // This run is long enough for Type 3, and no entry takes it. Type 3 instances are counted under
  // Type 1 as well, hence 2 there and 1 after the clearing.
  Entry::lookUp<FwdMV>(1, 300, 1, 300, 1, 1);
  auto* entry = new Entry(held, nullptr);
  EXPECT_EQ(kelvor::sidd::statsType1().instances, 2u);
  Entry::clearLookUpTable();
  EXPECT_TRUE(Entry::cd1map.empty());
  EXPECT_EQ(kelvor::sidd::statsType1().instances, 1u);
  EXPECT_EQ(kelvor::sidd::statsType3().instances, 0u);
  // The run has left the table but stays usable through its holder; deleting the entry then frees
  // it.
  EXPECT_EQ(entry->entries(), 5u);
  delete entry;
  EXPECT_EQ(kelvor::sidd::statsType1().instances, 0u);
  // A later request makes a new instance.
  EXPECT_EQ(Entry::lookUp<FwdMV>(1, 5, 1, 5, 1, 1)->refs(), 0u);
}

TEST_F(CacheEntryTest, SharedRateFunctionDiesWithItsLastEntryAndIsScaledOnce) {
  IndexDataBase<Index>* d = Entry::lookUp<FwdMV>(10, 28, 3, 9, 6, 2);
  Function* shared = new SimulatorFunction(1.5);
  Function* other = new SimulatorFunction(4.0);
  List list;
  list.addElement(new Entry(d, shared));
  list.addElement(new Entry(d, shared));
  list.addElement(new Entry(d, other));
  // Two entries share the function, so its count is 2; the pointer kept by the test does not
  // count.
  EXPECT_EQ(shared->getRefCount(), 2);
  EXPECT_EQ(vesk::aux::Instances<Entry>(), 3u);
  // Remembers the functions already scaled, keyed by pointer. Without it the shared function would
  // be scaled once per entry, 1.5 to 6 instead of 3. The caller must use a new map for each new
  // scaling, as the second call below shows.
  std::map<Function*, Function*> done;
  list.multiplyConstant(2.0, done);
  EXPECT_EQ(shared->compute(nullptr, 0), 3.0);
  EXPECT_EQ(other->compute(nullptr, 0), 8.0);
  list.multiplyConstant(2.0, done);  // the same done map: nothing more
  EXPECT_EQ(shared->compute(nullptr, 0), 3.0);
  EXPECT_EQ(list.getElementAt(1)->computeRate(nullptr, 0), 3.0);
  EXPECT_EQ(done.size(), 2u);
  // Must come before list goes out of scope, because its entries then release the run.
  Entry::clearLookUpTable();
}

// The scan keeps a best entry and replaces it only by one with strictly fewer entries whose index
// is not larger, so the result depends on the order. In the first case (3,1) stays against (0,5),
// which has more entries, and against (2,1), which has as many, and yields to (2,0) at position 3.
TEST_F(CacheEntryTest, SmallestPrefersFewerEntriesAtNoLargerIndex) {
  struct Case {
    const char* name;
    std::vector<std::pair<Index, Index>> runs;  // (smallest cache index, entries)
    int expected;                               // position, -1 for the end
  };
  const std::vector<Case> cases = {
      {"the fourth", {{3, 1}, {0, 5}, {2, 1}, {2, 0}}, 3},
      {"a smaller index with as many entries does not displace", {{3, 2}, {1, 2}}, 0},
      {"a larger index with fewer entries does not displace", {{1, 5}, {2, 1}}, 0},
      {"equal index, fewer entries", {{4, 3}, {4, 2}}, 1},
      {"empty", {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Entry*> v;
    for (const auto& [first, n] : c.runs) {
      // n pairs from row first: row step 1, column step 0 (Type 1 even for n = 0, whose span wraps).
      IndexDataBase<Index>* d = Entry::lookUp<FwdMV>(first, first + n - 1, 0, 0, 1, 0);
      ASSERT_EQ(d->smallestCacheIndex(), first);
      ASSERT_EQ(d->entries(), n);
      v.push_back(new Entry(d, nullptr));
    }
    auto it = Entry::smallest(v);
    // The end iterator, which an empty vector gives, is mapped to -1.
    EXPECT_EQ(it == v.end() ? -1 : int(it - v.begin()), c.expected);
    Entry::clearLookUpTable();  // before the entries go: the table's pointers are not counted
    for (Entry* e : v) delete e;
  }
}

TEST_F(CacheEntryTest, ListFiguresAndEmptyListValues) {
  List empty;
  EXPECT_EQ(empty.size(), 0u);
  EXPECT_EQ(empty.entries(), 0u);
  EXPECT_EQ(empty.arraySize(), 0u);
  // The largest index is the neutral start of a minimum, so an empty list never wins a comparison
  // for the smallest index.
  EXPECT_EQ(empty.smallestCacheIndex(), std::numeric_limits<Index>::max());
  EXPECT_EQ(empty.compression(), 0.0);
  EXPECT_EQ(empty.relativeCompression(), 0.0);
  EXPECT_EQ(empty.normArraySize(), 0.0);
  // The average divides by the number of entries, 0 / 0 here, whereas the sums above are plain 0.
  EXPECT_TRUE(std::isnan(empty.avgRefs()));

  List list;
  IndexDataBase<Index>* shared = Entry::lookUp<FwdMV>(7, 10, 0, 3, 1, 1);  // 4 pairs, held twice
  list.addElement(new Entry(shared, nullptr));
  list.addElement(new Entry(shared, nullptr));
  // Rows 2 and 9 give (9 - 2) / 7 + 1 = 2 pairs. The columns follow from the first column and the
  // step, so they are 0 and 1 although the last column passed is 0.
  list.addElement(new Entry(Entry::lookUp<FwdMV>(2, 9, 0, 0, 7, 1), nullptr));  // 2 pairs
  EXPECT_EQ(list.size(), 3u);
  EXPECT_EQ(list.entries(), 10u);
  EXPECT_EQ(list.arraySize(), 12u);
  // The minimum is taken over the row indices; the columns start at 0 and do not count.
  EXPECT_EQ(list.smallestCacheIndex(), 2u);
  // Sums words per pair: 4 / 4 for each holder of the shared run and 4 / 2 for the short one. The
  // relative figure first divides the 4 words by the number of holders, so a shared run adds 0.5
  // per entry.
  EXPECT_DOUBLE_EQ(list.compression(), 1.0 + 1.0 + 2.0);
  EXPECT_DOUBLE_EQ(list.relativeCompression(), 0.5 + 0.5 + 2.0);
  EXPECT_DOUBLE_EQ(list.normArraySize(), 2.0 + 2.0 + 4.0);
  // Holders per entry: (2 + 2 + 1) / 3.
  EXPECT_DOUBLE_EQ(list.avgRefs(), 5.0 / 3.0);
  std::map<Index, Index> rows, cols;
  list.countRows(rows);
  list.countCols(cols);
  // Each index is mapped to itself, so an index that several entries have, such as row 9, appears
  // once.
  EXPECT_EQ(rows, (std::map<Index, Index>{{2, 2}, {7, 7}, {8, 8}, {9, 9}, {10, 10}}));
  EXPECT_EQ(cols, (std::map<Index, Index>{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
  Entry::clearLookUpTable();
}

TEST_F(CacheEntryTest, PrintoutOfAnEntryAndOfCacheInfo) {
  Function* f = new SimulatorFunction(2.5);
  std::ostringstream fText;
  f->print(fText);
  Entry e(Entry::lookUp<FwdMV>(10, 16, 3, 5, 6, 2), f);
  std::ostringstream os;
  // output returns the stream it was given, so calls can be chained.
  EXPECT_EQ(&e.output(os), &os);
  EXPECT_EQ(os.str(), fText.str() + "\n( 10 , 3) \n( 16 , 5) \n");

  kelvor::sidd::CacheInfo_<Index> info;
  std::ostringstream unused;
  testing::internal::CaptureStdout();
  // The text goes to standard output; the stream passed in stays empty.
  info.printData(unused);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "CacheInfo");
  EXPECT_EQ(unused.str(), "");
  Entry::clearLookUpTable();
}

TEST_F(CacheEntryTest, StatisticsBlockAndDeletionOrder) {
  using Analysis = kelvor::ctmc::Analysis<kelvor::ctmc::BasicSimpleMatrixVector, FwdMV, void, void, void, void>;
  testing::internal::CaptureStdout();
  kelvor::sidd::printIndexDataStatistics<Index, Analysis>();
  const std::string zero = "instances  0 entries 0 avg 0\n";
  const std::string before = "--Index data stats:\nType1 :\n" + zero + "type2 :\n" + zero + "type3 :\n" + zero +
                             "type4 :\n" + zero + "type5 :\n" + zero + "type6 :\n" + zero;
  // With no instances the average is printed as 0, not as 0 / 0. This expectation also needs every
  // earlier test in the process to have freed its runs.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), before);

  // Two lists of one cache; one run is shared, one listed run is never taken.
  auto* l1 = new List;
  auto* l2 = new List;
  IndexDataBase<Index>* t3 = Entry::lookUp<FwdMV>(0, 149, 0, 149, 1, 1);  // 150 pairs
  l1->addElement(new Entry(t3, new SimulatorFunction(1.0)));
  l2->addElement(new Entry(t3, nullptr));
  l2->addElement(new Entry(Entry::lookUp<FwdMV>(10, 28, 3, 9, 6, 2), nullptr));
  // Listed in the table without a holder, so only the clearing of the table can free it.
  Entry::lookUp<FwdMV>(0, 1, 0, 1, 1, 1);
  testing::internal::CaptureStdout();
  kelvor::sidd::printIndexDataStatistics<Index, Analysis>();
  // Type 1 counts all three runs, 150 + 4 + 2 = 156 pairs with an average of 52; the long run
  // appears again under Type 3.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "--Index data stats:\nType1 :\ninstances  3 entries 156 avg 52\ntype2 :\n" + zero +
                "type3 :\ninstances  1 entries 150 avg 150\ntype4 :\n" + zero + "type5 :\n" + zero + "type6 :\n" +
                zero);

  // The order of the cache deletion: lookup tables, run-keyed table, lists.
  testing::internal::CaptureStdout();
  // These calls print nothing, may be repeated and leave the three runs alone, as the count below
  // shows.
  IndexDataBase<Index>::clearLookUpTables();
  kelvor::sidd::clearLookUpTables<Index, Analysis>();
  kelvor::sidd::clearLookUpTables<Index, Analysis>();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(kelvor::sidd::statsType1().instances, 3u);
  Entry::clearLookUpTable();
  // Clearing frees the run without a holder. The two held ones survive until their lists go, and
  // t3 needs both lists deleted.
  EXPECT_EQ(kelvor::sidd::statsType1().instances, 2u);
  delete l1;
  delete l2;
  for (auto* s : {&kelvor::sidd::statsType1, &kelvor::sidd::statsType2, &kelvor::sidd::statsType3,
                  &kelvor::sidd::statsType4, &kelvor::sidd::statsType5, &kelvor::sidd::statsType6}) {
    EXPECT_EQ((*s)().instances, 0u);
    EXPECT_EQ((*s)().entries, 0u);
  }
  EXPECT_EQ(vesk::aux::Instances<Entry>(), 0u);
}

TEST(BlockSize, IsReadOnceFromTheOption) {
  // A fresh process: the value is kept from the first read on.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The threadsafe style runs the test program again for this statement, so the block size has not
  // been read there yet. With 3, the run from 1 to 5 spans 4 and becomes Type 3, where the default
  // 100 gives Type 1; setting 50 afterwards must leave 3 in force. Exit code 0 means that both
  // hold.
  EXPECT_EXIT(
      {
        kelvor::sidd::test::registerBlockSize(3);
        const bool type3 = Entry::lookUp<FwdMV>(1, 5, 1, 5, 1, 1)->getType() == 3;
        kelvor::sidd::test::registerBlockSize(50);
        const bool kept = kelvor::sidd::blockSize() == 3;
        std::exit(type3 && kept ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
