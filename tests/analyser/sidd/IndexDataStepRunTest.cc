// Explicit pair lists (Type 2), equal-delta runs (Type 4), constant
// column-step runs (Type 5) and constant row-step runs (Type 6).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "PairWalk.h"
#include "analyser/policy/ValueMode.h"
#include "analyser/sidd/IndexDataStats.h"
#include "analyser/sidd/IndexDataType2.h"
#include "analyser/sidd/IndexDataType4.h"
#include "analyser/sidd/IndexDataType5.h"
#include "analyser/sidd/IndexDataType6.h"

namespace {

using kelvor::ctmc::MV;
using kelvor::ctmc::MVE;
using kelvor::ctmc::RS;
using kelvor::sidd::IndexDataBase;
using kelvor::sidd::IndexDataType2;
using kelvor::sidd::IndexDataType4;
using kelvor::sidd::IndexDataType5;
using kelvor::sidd::IndexDataType6;
using kelvor::sidd::IndexPairBase;
using kelvor::sidd::test::applyPair;
using kelvor::sidd::test::checkShiftCountsAndPrintout;
using kelvor::sidd::test::DiagonalScope;
using kelvor::sidd::test::Index;
using kelvor::sidd::test::Pairs;
using kelvor::sidd::test::printed;
using kelvor::sidd::test::walk;

// Adding this value wraps around and lowers an index by one, which is how the unsigned deltas
// express a step down.
const Index kMinus1 = ~Index(0);
const Index kBig = Index(1) << 32;

// Type 2 takes the pairs themselves; the step encodings a first pair, the
// fixed step (Types 5, 6) and the per-step deltas.
struct Encoding {
  int kind;  // 2, 4, 5 or 6
  Pairs pairs;
  // The first pair and the fixed step stay 0 for Type 2, which reads none of them.
  Index r0 = 0, c0 = 0, step = 0;
  std::vector<Index> deltas;
};

template <class Mode>
IndexDataBase<Index>* make(const Encoding& e) {
  switch (e.kind) {
    case 2: {
      std::vector<Index> rows, cols;
      for (const auto& [r, c] : e.pairs) rows.push_back(r), cols.push_back(c);
      // The vectors are one element longer than the count passed, so an instance that went by the
      // vector length would show an extra pair (99, 99).
      rows.push_back(99), cols.push_back(99);  // beyond n: not taken
      return IndexDataType2<Index, Mode>::createInstance(rows, cols, e.pairs.size());
    }
    // For the step encodings the count is the number of deltas, one less than the number of pairs:
    // no deltas still give the first pair. Type 2 above gets the number of pairs itself.
    case 4: return IndexDataType4<Index, Mode>::createInstance(e.r0, e.c0, e.deltas.size(), e.deltas);
    case 5: return IndexDataType5<Index, Mode>::createInstance(e.r0, e.c0, e.step, e.deltas.size(), e.deltas);
    default: return IndexDataType6<Index, Mode>::createInstance(e.r0, e.c0, e.step, e.deltas.size(), e.deltas);
  }
}

struct Case {
  const char* name;
  Encoding enc;
  Pairs pairs;               // unshifted, in order
  // The stored encoding, compared word for word with what words() returns.
  std::vector<Index> words;  // empty: not checked
  // Two words per pair for Type 2, two plus the deltas for Type 4, and three plus the deltas for
  // Types 5 and 6, where the fixed step takes the third word.
  uint32_t arraySize;
};

Encoding list(Pairs p) { return {2, std::move(p), 0, 0, 0, {}}; }
// One delta moves row and column together: from (5, 7), the deltas 1 and 2 lead to (6, 8) and (8,
// 10).
Encoding diagonal(Index r0, Index c0, std::vector<Index> d) { return {4, {}, r0, c0, 0, std::move(d)}; }
// The deltas move the row while the column advances by s: from (5, 7) with s = 3, the deltas 1 and
// 4 lead to (6, 10) and (10, 13).
Encoding colStep(Index r0, Index c0, Index s, std::vector<Index> d) { return {5, {}, r0, c0, s, std::move(d)}; }
// The mirror image of colStep: the row advances by s and the deltas move the column, so (5, 7)
// with s = 2 and deltas 3 and 1 leads to (7, 10) and (9, 11).
Encoding rowStep(Index r0, Index c0, Index s, std::vector<Index> d) { return {6, {}, r0, c0, s, std::move(d)}; }

// A list is stored as its first pair followed by row and column differences. For (7, 3), (4, 8),
// (4, 2) these are -3 and 5, then 0 and -6; modulo 2^64, -3 is kMinus1 - 2 and -6 is kMinus1 - 5.
const std::vector<Case> kCases = {
    {"list of one pair", list({{5, 9}}), {{5, 9}}, {5, 9}, 2},
    {"list with decreasing rows and columns",
     list({{7, 3}, {4, 8}, {4, 2}}),
     {{7, 3}, {4, 8}, {4, 2}},
     {7, 3, kMinus1 - 2, 5, 0, kMinus1 - 5},
     6},
    {"list with duplicates", list({{3, 4}, {3, 4}, {1, 4}, {3, 4}}), {{3, 4}, {3, 4}, {1, 4}, {3, 4}}, {}, 8},
    {"list with steps of 2^32 and more",
     list({{1, 2}, {kBig + 1, 2}, {kBig + 1, 3 * kBig}}),
     {{1, 2}, {kBig + 1, 2}, {kBig + 1, 3 * kBig}},
     {1, 2, kBig, 0, 0, 3 * kBig - 2},
     6},
    {"equal deltas", diagonal(5, 7, {1, 2}), {{5, 7}, {6, 8}, {8, 10}}, {5, 7, 1, 2}, 4},
    {"equal deltas, one pair", diagonal(5, 7, {}), {{5, 7}}, {5, 7}, 2},
    {"equal deltas, lowering", diagonal(5, 7, {kMinus1, 3}), {{5, 7}, {4, 6}, {7, 9}}, {}, 4},
    {"column step", colStep(5, 7, 3, {1, 4}), {{5, 7}, {6, 10}, {10, 13}}, {5, 7, 3, 1, 4}, 5},
    {"column step, one pair", colStep(5, 7, 3, {}), {{5, 7}}, {5, 7, 3}, 3},
    {"column step 0", colStep(2, 9, 0, {1, 1, 5}), {{2, 9}, {3, 9}, {4, 9}, {9, 9}}, {}, 6},
    {"column step, lowering row", colStep(5, 7, 2, {kMinus1, 0}), {{5, 7}, {4, 9}, {4, 11}}, {}, 5},
    {"column step of 2^32",
     colStep(0, 1, kBig, {1, kBig}),
     {{0, 1}, {1, kBig + 1}, {kBig + 1, 2 * kBig + 1}},
     {0, 1, kBig, 1, kBig},
     5},
    {"row step", rowStep(5, 7, 2, {3, 1}), {{5, 7}, {7, 10}, {9, 11}}, {5, 7, 2, 3, 1}, 5},
    {"row step, one pair", rowStep(5, 7, 2, {}), {{5, 7}}, {5, 7, 2}, 3},
    {"row step 0", rowStep(4, 1, 0, {2, 2}), {{4, 1}, {4, 3}, {4, 5}}, {}, 5},
    {"row step, lowering column", rowStep(1, 5, 3, {kMinus1, kMinus1}), {{1, 5}, {4, 4}, {7, 3}}, {}, 5},
};

// Types 5 and 6 both report code 0, so getType() can't tell them apart.
int typeCode(int kind) { return kind == 5 || kind == 6 ? 0 : kind; }

TEST(IndexDataStepRun, PairsWordsRowsColumnsAndPrintout) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    IndexDataBase<Index>* d = make<MV>(c.enc);
    EXPECT_EQ(d->getType(), typeCode(c.enc.kind));
    EXPECT_EQ(d->entries(), c.pairs.size());
    EXPECT_EQ(d->arraySize(), c.arraySize);
    // The first pair's row is expected even if a later row is lower: the list starting at (7, 3)
    // yields 7 although row 4 follows. Reading pairs[0] requires that no case in the table is
    // empty.
    EXPECT_EQ(d->smallestCacheIndex(), c.pairs[0].first);
    EXPECT_EQ(d->firstRowIndex(), c.pairs[0].first);
    EXPECT_EQ(d->firstColIndex(), c.pairs[0].second);
    if (!c.words.empty()) {
      EXPECT_EQ(std::vector<Index>(d->words(), d->words() + d->arraySize()), c.words);
    }
    EXPECT_EQ(walk(*d), c.pairs);
    checkShiftCountsAndPrintout(*d, c.pairs, c.pairs[0].first);
    delete d;
  }
}

// Both forms against the pairs applied one by one; the shifts keep rows,
// columns and the diagonal apart so that a swapped shift shows.
template <class Mode>
void checkReplay(const Case& c) {
  SCOPED_TRACE(c.name);
  SCOPED_TRACE(Mode::name);
  IndexDataBase<Index>* d = make<Mode>(c.enc);
  // Rows, columns and diagonal entries of pairs below 100 fall into separate hundreds, all within
  // the 400 entries. The declaration follows the argument order of the three-shift call: row,
  // diagonal, column.
  const Index rowShift = 100, diagShift = 300, colShift = 200;
  std::vector<double> x(400), y(400);
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = 1.0 + static_cast<double>(i), y[i] = 0.5 * static_cast<double>(i);
  double rate = 0.25;
  // In RS x must not be read at all.
  const double* in = std::is_same_v<Mode, RS> ? nullptr : x.data();

  // Both expectations start from the same nonzero y, so an overwrite in place of an addition would
  // show. They differ in the diagonal index alone, which follows the row shift in one and the
  // diagonal shift in the other.
  std::vector<double> expect2 = y, expect3 = y;
  for (const auto& [r, col] : c.pairs) {
    applyPair<Mode>(r + rowShift, col + colShift, r + rowShift, rate, x, expect2);
    applyPair<Mode>(r + rowShift, col + colShift, r + diagShift, rate, x, expect3);
  }
  std::vector<double> y2 = y, y3 = y;
  // The cast fits the non-const input parameter.
  d->processData(rowShift, colShift, rate, const_cast<double*>(in), y2.data());
  d->processData(rowShift, diagShift, colShift, rate, const_cast<double*>(in), y3.data());
  EXPECT_EQ(y2, expect2);
  EXPECT_EQ(y3, expect3);
  // If the two forms agreed in MVE, the diagonal's values would be too uniform to reveal a wrong
  // diagonal shift.
  if (std::is_same_v<Mode, MVE>) {
    EXPECT_NE(y2, y3);
  }
  delete d;
}

TEST(IndexDataStepRun, ReplayPerValueModeInBothForms) {
  // Declared outside the loop so that the diagonal is there for all MVE replays, which index it up
  // to 399.
  DiagonalScope diag(400);
  for (const Case& c : kCases) {
    bool fits = true;  // no vector that long
    // Leaves out the cases with steps of 2^32, whose rows or columns can't index the 400-entry
    // vectors.
    for (const auto& [r, col] : c.pairs) fits = fits && r < 100 && col < 100;
    if (!fits) continue;
    checkReplay<MV>(c);
    checkReplay<MVE>(c);
    checkReplay<RS>(c);
  }
}

TEST(IndexDataStepRun, SpecifiedReplays) {
  // The row-step run with shifts (10, 20): y[15], y[17], y[19] from x[27],
  // x[30], x[31].
  IndexDataType6<Index, MV> six(5, 7, 2, 2, {3, 1});
  std::vector<double> x(40, 0.0), y(40, 0.0);
  x[27] = 1, x[30] = 2, x[31] = 4;
  double rate = 3;
  six.processData(10, 20, rate, x.data(), y.data());
  std::vector<double> expect(40, 0.0);
  expect[15] = 3, expect[17] = 6, expect[19] = 12;
  EXPECT_EQ(y, expect);

  // The list of one pair with shifts (100, 200): rate * x[209] into y[105].
  auto* one = IndexDataType2<Index, MV>::createInstance({5}, {9}, 1);
  std::vector<double> x2(210, 0.0), y2(106, 0.0);
  x2[209] = 2;
  one->processData(100, 200, rate, x2.data(), y2.data());
  EXPECT_EQ(y2[105], 6);
  delete one;

  // Row step 0 in RS: the rate n + 1 times into one entry.
  IndexDataType6<Index, RS> flat(4, 0, 0, 3, {1, 1, 1});
  std::vector<double> y3(5, 0.0);
  flat.processData(0, 0, rate, nullptr, y3.data());
  EXPECT_EQ(y3[4], 12);
}

TEST(IndexDataStepRun, EqualityTellsTheKindsApart) {
  struct Cmp {
    const char* name;
    Encoding a, b;
    bool equal;   // operator==
    // Two encodings can hold identical words and still mean different pairs: 5, 7, 3, 1, 4 is (5,
    // 7), (6, 10), (10, 13) as a column-step run but (5, 7), (8, 8), (11, 12) as a row-step run.
    // Hence equals() alone does not establish that two runs are the same.
    bool equals;  // words alone
  };
  const std::vector<Cmp> cases = {
      {"same list", list({{1, 2}, {3, 4}}), list({{1, 2}, {3, 4}}), true, true},
      {"list, other column", list({{1, 2}, {3, 4}}), list({{1, 2}, {3, 5}}), false, false},
      {"list, other length", list({{1, 2}, {3, 4}}), list({{1, 2}, {3, 4}, {5, 6}}), false, false},
      {"same column-step run", colStep(5, 7, 3, {1, 4}), colStep(5, 7, 3, {1, 4}), true, true},
      {"same row-step run", rowStep(5, 7, 3, {1, 4}), rowStep(5, 7, 3, {1, 4}), true, true},
      // The same words and code 0, other pairs.
      {"column step and row step", colStep(5, 7, 3, {1, 4}), rowStep(5, 7, 3, {1, 4}), false, true},
      {"row step and column step", rowStep(5, 7, 3, {1, 4}), colStep(5, 7, 3, {1, 4}), false, true},
      {"column step, other delta", colStep(5, 7, 3, {1, 4}), colStep(5, 7, 3, {1, 5}), false, false},
      {"same equal-delta run", diagonal(5, 7, {1, 2}), diagonal(5, 7, {1, 2}), true, true},
      {"equal deltas and a list", diagonal(5, 7, {}), list({{5, 7}}), false, true},
  };
  for (const Cmp& c : cases) {
    SCOPED_TRACE(c.name);
    IndexDataBase<Index>* a = make<MV>(c.a);
    IndexDataBase<Index>* b = make<MV>(c.b);
    // Since Types 5 and 6 share code 0, the operator has to look at more than getType() and the
    // words to reject that mix, whichever operand comes first.
    EXPECT_EQ(*a == *b, c.equal);
    EXPECT_EQ(*b == *a, c.equal);
    EXPECT_EQ(a->equals(*b), c.equals);
    delete a;
    delete b;
  }
  // The kind, not the configuration, decides.
  IndexDataType5<Index, MV> mv(5, 7, 3, 1, {1});
  IndexDataType5<Index, RS> rs(5, 7, 3, 1, {1});
  EXPECT_TRUE(mv == rs);
}

TEST(IndexDataStepRun, IteratorsReadNothingPastTheLastPair) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    IndexDataBase<Index>* d = make<RS>(c.enc);
    IndexPairBase<Index>* it = d->getFirstIndexPair(0, 0);
    // The last next() leaves the final pair, for which no delta remains. It has to make the
    // iterator invalid without fetching another step.
    for (std::size_t k = 0; k < c.pairs.size(); ++k) {
      ASSERT_TRUE(it->isValid());
      it->next();
    }
    EXPECT_FALSE(it->isValid());
    // Back from the free list, on the first pair with the new shifts.
    it->release();
    IndexPairBase<Index>* again = d->getFirstIndexPair(1, 2);
    EXPECT_EQ(again, it);
    EXPECT_EQ(again->getRowIndex(), c.pairs[0].first + 1);
    EXPECT_EQ(again->getColIndex(), c.pairs[0].second + 2);
    // The reused iterator is still out, so this call must create another one; after both releases
    // the free list holds two.
    IndexPairBase<Index>* second = d->getFirstIndexPair(0, 0);
    EXPECT_NE(second, again);
    second->release();
    again->release();
    EXPECT_EQ(d->freeIterators().size(), 2u);
    delete d;
  }
}

TEST(IndexDataStepRun, StatisticsPerType) {
  struct Expect {
    int kind;
    // Returns the live record by reference, so each call below sees the current totals.
    kelvor::sidd::IndexDataStats& (*record)();
  };
  const std::vector<Expect> records = {{2, kelvor::sidd::statsType2},
                                       {4, kelvor::sidd::statsType4},
                                       {5, kelvor::sidd::statsType5},
                                       {6, kelvor::sidd::statsType6}};
  for (const Expect& e : records) {
    SCOPED_TRACE(e.kind);
    // Two deltas of 1 with a fixed step of 1 give (1, 1), (2, 2), (3, 3) in Types 4, 5 and 6, the
    // same three pairs as the list.
    const Encoding three = e.kind == 2 ? list({{1, 1}, {2, 2}, {3, 3}}) : Encoding{e.kind, {}, 1, 1, 1, {1, 1}};
    const Encoding four =
        e.kind == 2 ? list({{1, 1}, {2, 2}, {3, 3}, {4, 4}}) : Encoding{e.kind, {}, 1, 1, 1, {1, 1, 1}};
    IndexDataBase<Index>* a = make<MV>(three);
    IndexDataBase<Index>* b = make<MVE>(four);
    IndexDataBase<Index>* c = make<RS>(three);  // equal runs are never shared
    EXPECT_NE(a, c);
    EXPECT_EQ(e.record().instances, 3u);
    // 3 + 4 + 3 pairs, summed over the three value modes, which share one record per type.
    // Deleting the first run takes 3 off and leaves 7.
    EXPECT_EQ(e.record().entries, 10u);
    delete a;
    EXPECT_EQ(e.record().instances, 2u);
    EXPECT_EQ(e.record().entries, 7u);
    delete b;
    delete c;
    EXPECT_EQ(e.record().instances, 0u);
    EXPECT_EQ(e.record().entries, 0u);
  }
  // Unlike Type 3, these types don't count under Type 1 as well.
  EXPECT_EQ(kelvor::sidd::statsType1().instances, 0u);
  // No table holds them: clearing writes and frees nothing.
  IndexDataBase<Index>* kept = make<MV>(list({{1, 1}}));
  testing::internal::CaptureStdout();
  IndexDataType2<Index, MV>::clearLookUp();
  kelvor::sidd::clearLookUpTables<Index, MV>();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // The run outlives both clearing calls and is still readable, so its owner has to delete it.
  EXPECT_EQ(kelvor::sidd::statsType2().instances, 1u);
  EXPECT_EQ(walk(*kept), (Pairs{{1, 1}}));
  delete kept;
}

}  // namespace
