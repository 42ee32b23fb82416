#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "BlockSizeOption.h"
#include "RatedNet.h"
#include "analyser/policy/CollectRow.h"
#include "analyser/sidd/ExtractionLINE.h"
#include "analyser/sidd/IndexDataType2.h"
#include "analyser/sidd/RowBuckets.h"
#include "analyser/sidd/TraverseInitRows.h"
#include "analyser/sidd/TraverseStateTransitions.h"

namespace kelvor::test {

using Row = std::map<unsigned long, double>;

// Keeps every delivered row with its collected entries, and clears the
// collector as the real sinks do.
struct RecordingSink {
  static inline std::vector<std::pair<unsigned long, Row>> rows;
  static inline bool print = false;
  static inline std::string printed;
  template <class Arg>
  static void setValue(Arg& /*arg*/, unsigned long row, double /*value*/, int /*unused*/) {
    Row& r = kelvor::ctmc::CollectRow<unsigned long>::getRow();
    if (print) {
      char buf[64];
      for (auto [col, v] : r) {
        std::snprintf(buf, sizeof buf, "[%lu][%lu] = %f ", row, col, v);
        printed += buf;
      }
      printed += "\n";
    }
    rows.emplace_back(row, r);
    r.clear();
  }
};

template <class M>
using LineOf = kelvor::ctmc::Analysis<RecordingSink, M, void, void, void, void>;
using LineFWD = LineOf<kelvor::sidd::BuildLINEFWDMV>;
using LineBWD = LineOf<kelvor::sidd::BuildLINEBWDMV>;

}  // namespace kelvor::test

namespace kelvor::sidd {
#define KELVOR_TEST_LINE_WALK(F)                                                                                    \
  template vesk::aux::LongInt StaticIdd_<unsigned long>::traverseStateTransitions<F, F, kelvor::test::ComputeData>( \
      const vesk::idd::Idd&, const vesk::idd::ALEl* const*, vesk::functions::FunctionArgument* const*,              \
      const vesk::ulist::UList&, const vesk::ulist::UList&, const vesk::ulist::UList&,                              \
      kelvor::test::ComputeData* const*) const;
KELVOR_TEST_LINE_WALK(kelvor::test::LineFWD)
KELVOR_TEST_LINE_WALK(kelvor::test::LineBWD)
}  // namespace kelvor::sidd

namespace {

using namespace kelvor::test;
using It = kelvor::sidd::IndexPairBase<unsigned long>;

// The row table as the row-wise set-up makes it, sized by the row
// information of the built caches.
class RowTable {
 public:
  RowTable(RatedNet& rn, uint32_t level) {
    kelvor::sidd::CreateRowInformation<SNode> rows(level);
    rn.n->index->simpleTraverse_(rn.n->index->getRoot(), rows);
    rn.n->index->unmark();
    heads_.assign(SNode::maximalRowsInNode + 1, nullptr);
    kelvor::sidd::ExtractionLINE::getInstance().rowBuckets = heads_.data();
  }
  ~RowTable() { kelvor::sidd::ExtractionLINE::getInstance().rowBuckets = nullptr; }

 private:
  std::vector<It*> heads_;
};

// The oracle's rows: entries summed per target, in column order.
std::map<unsigned long, Row> oracleRows(const std::vector<RatedNet::Entry>& r, bool backward) {
  std::map<unsigned long, Row> rows;
  for (const RatedNet::Entry& e : r) {
    if (backward)
      rows[e.col][e.row] += e.rate;
    else
      rows[e.row][e.col] += e.rate;
  }
  return rows;
}

std::vector<std::pair<unsigned long, Row>> lineReplay(const RatedNet& rn, bool backward, uint32_t level, Vec& x) {
  RecordingSink::rows.clear();
  JobArg arg;
  arg.x = &x;
  arg.cacheLevel = level;
  if (backward)
    rn.replay<LineBWD>(arg, rn.n->rs);
  else
    rn.replay<LineFWD>(arg, rn.n->rs);
  return RecordingSink::rows;
}

// The iterators waiting on the free lists of the runs cached at the level;
// runs shared between nodes are counted once.
class FreeIterators : public kelvor::sidd::TraverseToLayer_<SNode> {
 public:
  explicit FreeIterators(uint32_t level) : level_(level) {}
  bool useNode(SNode& node) override {
    if (node.level != level_) return true;
    if (!node.cacheAllocated) return false;
    for (uint32_t t = 0; t < node.nrTransitions; ++t)
      for (const auto& [statesNode, targets] : node.cacheMaps[t])
        for (const auto& [target, list] : targets)
          if (list != nullptr)
            for (uint64_t i = 0; i < list->size(); ++i) {
              auto* data = list->getElementAt(static_cast<unsigned>(i))->getData();
              if (runs.insert(data).second) count += data->freeIterators().size();
            }
    return false;
  }
  std::set<const void*> runs;
  size_t count = 0;

 private:
  uint32_t level_;
};

size_t freeIterators(RatedNet& rn, uint32_t level) {
  FreeIterators v(level);
  rn.n->index->simpleTraverse_(rn.n->index->getRoot(), v);
  rn.n->index->unmark();
  return v.count;
}

// Every fixture net, both directions, every cache level: each delivered row
// once, in increasing order, equal to the oracle's row; every oracle row
// delivered. x is the one-entry placeholder of the printing and export
// jobs, which the replay must not read.
TEST(LineReplay, RowsOfTheOracleOverEveryNetDirectionAndLevel) {
  kelvor::sidd::test::registerBlockSize();
  Vec placeholder(1, true);
  placeholder[0] = 0.0;
  for (const TraversalNet& net : kTraversalNets) {
    for (RateKind kind : {RateKind::AllPlaces, RateKind::MassAction}) {
      RatedNet rn(WalkedNet::fromAndl(net.andl), kind);
      const std::vector<RatedNet::Entry> r = rn.matrix();
      for (bool backward : {false, true}) {
        const std::map<unsigned long, Row> want = oracleRows(r, backward);
        for (uint32_t level = 0; level < rn.n->places(); ++level) {
          SCOPED_TRACE(std::string(net.name) + (backward ? " BWD" : " FWD") + " rates " +
                       std::to_string(static_cast<int>(kind)) + " cache level " + std::to_string(level));
          rn.initCaches(level);
          if (backward)
            rn.build<kelvor::sidd::BuildLINEBWDMV>(level, rn.n->rs);
          else
            rn.build<kelvor::sidd::BuildLINEFWDMV>(level, rn.n->rs);
          RowTable table(rn, level);
          size_t freeAfterFirst = 0;
          for (int pass = 0; pass < 2; ++pass) {
            const auto got = lineReplay(rn, backward, level, placeholder);
            std::map<unsigned long, Row> seen;
            for (size_t i = 0; i < got.size(); ++i) {
              if (i > 0) {
                EXPECT_LT(got[i - 1].first, got[i].first) << "rows out of order or repeated";
              }
              seen[got[i].first] = got[i].second;
            }
            for (const auto& [row, entries] : want) {
              ASSERT_TRUE(seen.count(row)) << "row " << row << " not delivered";
              ASSERT_EQ(seen[row].size(), entries.size()) << "row " << row;
              for (auto [col, v] : entries) {
                ASSERT_TRUE(seen[row].count(col)) << "row " << row << " column " << col;
                EXPECT_LE(std::fabs(seen[row][col] - v), 1e-12 * std::fabs(v)) << "row " << row << " col " << col;
              }
            }
            for (const auto& [row, entries] : seen) {
              if (!want.count(row)) {
                EXPECT_TRUE(entries.empty()) << "row " << row << " has no oracle entries";
              }
            }
            // Every iterator is back; the second replay takes them all from
            // the free lists.
            const size_t free = freeIterators(rn, level);
            if (pass == 0) {
              freeAfterFirst = free;
              if (!r.empty()) {
                EXPECT_GT(free, 0u);
              }
            } else {
              EXPECT_EQ(free, freeAfterFirst) << "the second replay allocated iterators";
            }
          }
          rn.deleteCaches(level);
        }
      }
    }
  }
}

TEST(LineReplay, PrintsTheWorkedTwoPlaceExample) {
  kelvor::sidd::test::registerBlockSize();
  RatedNet rn(WalkedNet::fromAndl(traversalNet("swap").andl), RateKind::Given);
  Vec placeholder(1, true);
  placeholder[0] = 0.0;
  for (uint32_t level = 0; level < rn.n->places(); ++level) {
    SCOPED_TRACE("cache level " + std::to_string(level));
    rn.initCaches(level);
    rn.build<kelvor::sidd::BuildLINEFWDMV>(level, rn.n->rs);
    RowTable table(rn, level);
    RecordingSink::print = true;
    RecordingSink::printed.clear();
    lineReplay(rn, false, level, placeholder);
    RecordingSink::print = false;
    EXPECT_EQ(RecordingSink::printed, "[0][1] = 2.000000 \n[1][0] = 1.000000 [1][2] = 2.000000 \n[2][1] = 1.000000 \n");
    rn.deleteCaches(level);
  }
}

}  // namespace

namespace {

// One run with pairs in rows 0, 3 and 4: consumed in row 0, parked in
// bucket 3, moved to bucket 4 and released there, back on its free list.
TEST(LineReplay, BucketsCarryARunFromRowToRow) {
  using Data = kelvor::sidd::IndexDataType2_<unsigned long, kelvor::ctmc::MV>;
  std::unique_ptr<Data> data(new Data({0, 3, 4}, {5, 6, 7}, 3));
  std::vector<It*> heads(5, reinterpret_cast<It*>(1));
  kelvor::sidd::RowBuckets_<unsigned long> buckets(heads.data(), 5);
  for (uint64_t r = 0; r < 5; ++r) EXPECT_EQ(buckets.head(r), nullptr);

  It* it = data->getFirstIndexPair(0, 100);
  it->value = 2.5;
  EXPECT_EQ(it->getRowIndex(), 0u);
  EXPECT_EQ(it->getColIndex(), 105u);
  buckets.advance(it);
  EXPECT_EQ(buckets.head(3), it);
  EXPECT_EQ(it->getColIndex(), 106u);
  for (uint64_t r : {1u, 2u, 4u}) EXPECT_EQ(buckets.head(r), nullptr) << r;

  buckets.advance(buckets.head(3));
  EXPECT_EQ(buckets.head(4), it);
  EXPECT_EQ(it->getColIndex(), 107u);
  EXPECT_EQ(it->value, 2.5);
  EXPECT_TRUE(data->freeIterators().empty());

  buckets.advance(buckets.head(4));
  ASSERT_EQ(data->freeIterators().size(), 1u);
  EXPECT_EQ(data->freeIterators()[0], it);

  // Reused, not allocated: the next walk of the run gets the same iterator.
  EXPECT_EQ(data->getFirstIndexPair(0, 0), it);
  it->release();
}

// Two runs parked in one bucket are both moved on, head first: the
// successor is read before the head is pushed elsewhere.
TEST(LineReplay, BucketWalkReadsTheSuccessorFirst) {
  using Data = kelvor::sidd::IndexDataType2_<unsigned long, kelvor::ctmc::MV>;
  std::unique_ptr<Data> a(new Data({1, 2}, {0, 1}, 2));
  std::unique_ptr<Data> b(new Data({1, 3}, {2, 3}, 2));
  std::vector<It*> heads(4);
  kelvor::sidd::RowBuckets_<unsigned long> buckets(heads.data(), 4);
  It* ia = a->getFirstIndexPair(0, 0);
  It* ib = b->getFirstIndexPair(0, 0);
  buckets.push(ia);
  buckets.push(ib);
  EXPECT_EQ(buckets.head(1), ib);
  std::vector<unsigned long> cols;
  for (It* it = buckets.head(1); it != nullptr;) {
    It* successor = it->link;
    cols.push_back(it->getColIndex());
    buckets.advance(it);
    it = successor;
  }
  EXPECT_EQ(cols, (std::vector<unsigned long>{2, 0}));
  EXPECT_EQ(buckets.head(2), ia);
  EXPECT_EQ(buckets.head(3), ib);
  EXPECT_EQ(ia->link, nullptr);
  buckets.advance(ia);
  buckets.advance(ib);
  EXPECT_EQ(a->freeIterators().size(), 1u);
  EXPECT_EQ(b->freeIterators().size(), 1u);
}

// A row past the node's count is refused, not written past the table.
TEST(LineReplay, RowOutsideTheNodeIsAnError) {
  using Data = kelvor::sidd::IndexDataType2_<unsigned long, kelvor::ctmc::MV>;
  std::unique_ptr<Data> data(new Data(std::vector<unsigned long>{2}, std::vector<unsigned long>{0}, 1));
  std::vector<It*> heads(2);
  kelvor::sidd::RowBuckets_<unsigned long> buckets(heads.data(), 2);
  It* it = data->getFirstIndexPair(0, 0);
  EXPECT_THROW(buckets.push(it), vesk::exc::Exc);
  it->release();
}

// A row-wise replay before the row-wise set-up made the row table.
TEST(LineReplay, WithoutARowTableIsAnError) {
  kelvor::sidd::test::registerBlockSize();
  RatedNet rn(WalkedNet::fromAndl(traversalNet("swap").andl), RateKind::Given);
  rn.initCaches(1);
  rn.build<kelvor::sidd::BuildLINEFWDMV>(1, rn.n->rs);
  Vec placeholder(1, true);
  placeholder[0] = 0.0;
  ASSERT_EQ(kelvor::sidd::ExtractionLINE::getInstance().rowBuckets, nullptr);
  EXPECT_THROW(lineReplay(rn, false, 1, placeholder), vesk::exc::Exc);
  rn.deleteCaches(1);
}

}  // namespace
