// Arithmetic-progression runs (Types 1 and 3) and the iterator protocol of
// the index-data base.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "PairWalk.h"
#include "analyser/mult/ProbVector.h"
#include "analyser/policy/ValueMode.h"
#include "analyser/sidd/IndexDataStats.h"
#include "analyser/sidd/IndexDataType3.h"

namespace {

using kelvor::ctmc::MV;
using kelvor::ctmc::MVE;
using kelvor::ctmc::RS;
using kelvor::sidd::IndexDataBase;
using kelvor::sidd::IndexDataType1;
using kelvor::sidd::IndexDataType3;
using kelvor::sidd::IndexPairBase;
using kelvor::sidd::test::checkShiftCountsAndPrintout;
using kelvor::sidd::test::Index;
using kelvor::sidd::test::Pairs;
using kelvor::sidd::test::printed;
using kelvor::sidd::test::walk;

// First and last row, first and last column, then the row step and the column step, in the order
// the Type 1 constructor takes them.
struct RunSpec {
  Index r0, r1, c0, c1, rs, cs;
};

template <class F>
IndexDataBase<Index>* make(int type, const RunSpec& run) {
  // Type 3 is built without steps, so rs and cs of a Type 3 entry are dropped here. The caller
  // owns the returned instance and deletes it.
  if (type == 3) return new IndexDataType3<Index, F>(run.r0, run.r1, run.c0, run.c1);
  return new IndexDataType1<Index, F>(run.r0, run.r1, run.c0, run.c1, run.rs, run.cs);
}

struct Case {
  const char* name;
  int type;
  RunSpec run;
  Pairs pairs;  // unshifted
};

const Index kBig = Index(1) << 32;

// The row range and row step fix the pair count: rows 0 to 7 by 3 give 7 / 3 + 1 = 3 pairs, and
// the 2^32 run has three pairs although its c1 is 0. A column step of Index(0) - 2 wraps around,
// so adding it to 10 gives 8 and then 6.
const std::vector<Case> kCases = {
    {"strided", 1, {10, 28, 3, 9, 6, 2}, {{10, 3}, {16, 5}, {22, 7}, {28, 9}}},
    {"count rounds down", 1, {0, 7, 0, 7, 3, 3}, {{0, 0}, {3, 3}, {6, 6}}},
    {"row step 0 is one pair", 1, {5, 99, 2, 50, 0, 7}, {{5, 2}}},
    {"unit steps", 1, {1, 5, 1, 5, 1, 1}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
    {"decreasing column", 1, {0, 4, 10, 6, 2, Index(0) - 2}, {{0, 10}, {2, 8}, {4, 6}}},
    {"steps of 2^32 and more",
     1,
     {0, 2 * kBig, 1, 0, kBig, kBig + 1},
     {{0, 1}, {kBig, kBig + 2}, {2 * kBig, 2 * kBig + 3}}},
    {"contiguous", 3, {2, 6, 0, 4, 1, 1}, {{2, 0}, {3, 1}, {4, 2}, {5, 3}, {6, 4}}},
    {"empty counter run", 3, {1, 0, 1, 0, 1, 1}, {}},
};

TEST(IndexDataRun, PairsRowsColumnsAndPrintout) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    IndexDataBase<Index>* d = make<MV>(c.type, c.run);
    EXPECT_EQ(d->getType(), c.type);
    EXPECT_EQ(d->entries(), c.pairs.size());
    // The size stays 4 whatever the run's length, for the empty run as well.
    EXPECT_EQ(d->arraySize(), 4u);
    // r0 is expected even from the empty run, which has no pair in that row.
    EXPECT_EQ(d->smallestCacheIndex(), c.run.r0);
    EXPECT_EQ(walk(*d, 0, 0), c.pairs);
    checkShiftCountsAndPrintout(*d, c.pairs, c.run.r0);
    delete d;
  }
}

// The replay against the pairs, in both forms; shifts moving rows, columns
// and the diagonal far apart so that a swapped shift shows.
template <class Mode>
void checkReplay(const Case& c) {
  SCOPED_TRACE(c.name);
  SCOPED_TRACE(Mode::name);
  IndexDataBase<Index>* d = make<Mode>(c.type, c.run);
  // Pairs below 100 land in rows 100 to 199, columns 200 to 299 and diagonal entries 300 to 399,
  // so the three ranges don't overlap and 400 entries suffice.
  const Index rowShift = 100, colShift = 200, diagShift = 300;
  std::vector<double> x(400);
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = 1.0 + static_cast<double>(i);
  kelvor::mult::ProbVector<double, unsigned long> diag(400, true);
  for (unsigned long i = 0; i < 400; ++i) diag[i] = 0.5 + 0.01 * static_cast<double>(i);
  // MVE reaches the diagonal through this static pointer. It has to be set before the replay and
  // is cleared before the local diag goes out of scope.
  MVE::diag = &diag;
  double rate = 0.25;
  // The form is the number of shifts passed. With two, the row shift also serves the diagonal;
  // with three, the diagonal has its own.
  for (int form : {2, 3}) {
    SCOPED_TRACE(form);
    // Starting from 0.5 instead of 0 shows that the replay adds to y rather than overwriting it,
    // and that an empty run leaves y alone.
    std::vector<double> y(400, 0.5), expect = y;
    for (const auto& [r, col] : c.pairs) {
      double& e = expect[r + rowShift];
      if constexpr (std::is_same_v<Mode, RS>) {
        e = rate + e;
      } else if constexpr (std::is_same_v<Mode, MV>) {
        e = rate * x[col + colShift] + e;
      } else {
        // The comparison below is exact, so the order of the multiplications matters. For the pair
        // (10, 3), x[203] = 204 and 204 * 0.25 = 51; form 2 then uses diag[110] = 1.6 and gives
        // about 82.1, form 3 uses diag[310] = 3.6 and gives about 184.1.
        e = (x[col + colShift] * rate) * diag[r + (form == 2 ? rowShift : diagShift)] + e;
      }
    }
    double* in = std::is_same_v<Mode, RS> ? nullptr : x.data();  // RS reads no input
    if (form == 2) {
      d->processData(rowShift, colShift, rate, in, y.data());
    } else {
      d->processData(rowShift, diagShift, colShift, rate, in, y.data());
    }
    EXPECT_EQ(y, expect);
  }
  MVE::diag = nullptr;
  delete d;
}

TEST(IndexDataRun, ReplayPerValueModeAndForm) {
  testing::internal::CaptureStdout();  // the diagonal's allocation messages
  for (const Case& c : kCases) {
    bool fits = true;  // no vector that long
    // Drops the 2^32 run. The empty run passes because the loop finds nothing to reject.
    for (const auto& [r, col] : c.pairs) fits = fits && r < 100 && col < 100;
    if (!fits) continue;
    checkReplay<MV>(c);
    checkReplay<RS>(c);
    checkReplay<MVE>(c);
  }
  testing::internal::GetCapturedStdout();
}

TEST(IndexDataRun, SpecifiedUpdatesOfTheStridedRun) {
  // With shifts 100 and 200, the pair (10, 3) takes x[203] into y[110], and (28, 9) takes x[209],
  // the last entry of x, into y[128].
  IndexDataType1<Index, MV> d(10, 28, 3, 9, 6, 2);
  std::vector<double> x(210, 0.0), y(130, 0.0);
  x[203] = 1, x[205] = 2, x[207] = 3, x[209] = 4;
  double rate = 10;
  d.processData(100, 200, rate, x.data(), y.data());
  std::vector<double> expect(130, 0.0);
  expect[110] = 10, expect[116] = 20, expect[122] = 30, expect[128] = 40;
  EXPECT_EQ(y, expect);
}

TEST(IndexDataRun, EqualityComparesTypeOnlyUnderOperator) {
  struct Cmp {
    const char* name;
    int typeA;
    RunSpec a;
    int typeB;
    RunSpec b;
    bool equal;   // operator==
    bool equals;  // pairs alone
  };
  const std::vector<Cmp> cases = {
      {"same run", 1, {1, 5, 1, 5, 1, 1}, 1, {1, 5, 1, 5, 1, 1}, true, true},
      {"Type 1 and Type 3 of one run", 1, {1, 5, 1, 5, 1, 1}, 3, {1, 5, 1, 5, 1, 1}, false, true},
      {"last column is not kept", 1, {1, 5, 1, 5, 1, 1}, 1, {1, 5, 1, 9, 1, 1}, true, true},
      {"other column step", 1, {1, 5, 1, 5, 1, 1}, 1, {1, 5, 1, 9, 1, 2}, false, false},
      {"other length", 1, {1, 5, 1, 5, 1, 1}, 1, {1, 6, 1, 6, 1, 1}, false, false},
  };
  for (const Cmp& c : cases) {
    SCOPED_TRACE(c.name);
    IndexDataBase<Index>* a = make<MV>(c.typeA, c.a);
    IndexDataBase<Index>* b = make<MV>(c.typeB, c.b);
    // Compared in both directions because the operands may be of different types and the answer
    // must not depend on which one is on the left.
    EXPECT_EQ(*a == *b, c.equal);
    EXPECT_EQ(*b == *a, c.equal);
    EXPECT_EQ(a->equals(*b), c.equals);
    delete a;
    delete b;
  }
}

TEST(IndexDataRun, ReferenceCount) {
  IndexDataType1<Index, MV> d(0, 0, 0, 0, 1, 1);
  EXPECT_EQ(d.refs(), 0u);
  EXPECT_TRUE(d.freeIterators().empty());
  d.incref();
  d.incref();
  EXPECT_EQ(d.decref(), 1u);
  // d is on the stack, so reaching zero may report the count but must not delete the instance.
  EXPECT_EQ(d.decref(), 0u);
}

TEST(IndexDataRun, IteratorsAreReusedLastInFirstOut) {
  IndexDataType1<Index, MV> d(10, 28, 3, 9, 6, 2);
  IndexPairBase<Index>* first = d.getFirstIndexPair(0, 0);
  // Steps off the first pair, so that row 10 + 1 and column 3 + 2 below prove that a reused
  // iterator starts over.
  first->next();
  first->link = first;
  first->value = 2.5;
  first->release();
  // Back with new shifts on the first pair; link and value stay.
  IndexPairBase<Index>* again = d.getFirstIndexPair(1, 2);
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->getRowIndex(), 11u);
  EXPECT_EQ(again->getColIndex(), 5u);
  EXPECT_EQ(again->link, first);
  EXPECT_EQ(again->value, 2.5);
  // The first iterator is still in use and the free list is empty, so a new one with a null link
  // has to come.
  IndexPairBase<Index>* second = d.getFirstIndexPair(0, 0);
  EXPECT_NE(second, again);
  EXPECT_EQ(second->link, nullptr);
  second->release();
  // Released last and therefore handed out first by the next call.
  again->release();
  EXPECT_EQ(d.getFirstIndexPair(0, 0), again);
  EXPECT_EQ(d.getFirstIndexPair(0, 0), second);
  again->release();
  second->release();
  EXPECT_EQ(d.freeIterators().size(), 2u);
  // Two from the free list and one new; all three die with the instance.
  IndexPairBase<Index>* open[3];
  for (auto& it : open) it = d.getFirstIndexPair(0, 0);
  EXPECT_TRUE(d.freeIterators().empty());
  for (auto& it : open) it->release();
  EXPECT_EQ(d.freeIterators().size(), 3u);
}

TEST(IndexDataRun, EmptyRunIteratorIsInvalidAtOnce) {
  IndexDataType3<Index, MV> d(1, 0, 1, 0);
  EXPECT_EQ(d.entries(), 0u);
  IndexPairBase<Index>* it = d.getFirstIndexPair(0, 0);
  EXPECT_FALSE(it->isValid());
  it->release();
}

TEST(IndexDataRun, DefaultPrintoutGoesToStandardOutput) {
  IndexDataType1<Index, MV> d(3, 4, 8, 9, 1, 1);
  testing::internal::CaptureStdout();
  d.printData();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "( 3 , 8) \n( 4 , 9) \n");
}

TEST(IndexDataRun, StatisticsCountType3UnderBoth) {
  auto& s1 = kelvor::sidd::statsType1();
  auto& s3 = kelvor::sidd::statsType3();
  {
    IndexDataType1<Index, MV> a(10, 28, 3, 9, 6, 2);
    IndexDataType3<Index, RS> b(1, 200, 1, 200);
    // The Type 3 run enters both records, so Type 1 shows 4 + 200 = 204 entries. These exact
    // totals also rely on earlier tests in the process having deleted their runs.
    EXPECT_EQ(s1.instances, 2u);
    EXPECT_EQ(s1.entries, 204u);
    EXPECT_EQ(s3.instances, 1u);
    EXPECT_EQ(s3.entries, 200u);
  }
  EXPECT_EQ(s1.instances, 0u);
  EXPECT_EQ(s1.entries, 0u);
  EXPECT_EQ(s3.instances, 0u);
  EXPECT_EQ(s3.entries, 0u);
}

}  // namespace
