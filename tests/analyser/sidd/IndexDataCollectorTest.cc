// The run detector: which runs it emits, what stays pending, and that every
// fed pair is covered exactly once and replays as the pairs one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "BlockSizeOption.h"
#include "PairWalk.h"
#include "analyser/policy/ValueMode.h"
#include "analyser/sidd/BlockSize.h"
#include "analyser/sidd/CacheEntry.h"
#include "analyser/sidd/IndexDataCollector.h"
#include "analyser/sidd/IndexDataStats.h"
#include "analyser/sidd/IndexDataType5.h"
#include "analyser/sidd/IndexDataType6.h"

namespace {

using kelvor::ctmc::MV;
using kelvor::ctmc::MVE;
using kelvor::ctmc::RS;
using kelvor::sidd::CacheEntry_;
using kelvor::sidd::IndexDataBase;
using kelvor::sidd::test::applyPair;
using kelvor::sidd::test::DiagonalScope;
using kelvor::sidd::test::Index;
using kelvor::sidd::test::Pairs;
using kelvor::sidd::test::walk;
using Collector = kelvor::sidd::IndexDataCollector_<Index>;

// Progressions live in the shared run table; the others belong to whoever
// takes them, here the test.
void release(const std::vector<IndexDataBase<Index>*>& instances) {
  // Runs once per set of emitted instances, after the last use of their pointers. When two
  // collectors share a progression, one call for either of them is enough, because the table gives
  // up its runs as a whole at the end.
  for (IndexDataBase<Index>* d : instances) {
    const int t = d->getType();
    if (t != 1 && t != 3) delete d;
  }
  CacheEntry_<Index>::clearLookUpTable();
}

// 'P' progression (type 1 or 3), '5' column step, '6' row step, '2' list.
char kindOf(IndexDataBase<Index>& d) {
  // Folds types 1 and 3 into one kind, so a scenario need not say which form of progression it
  // expects; LongUnitProgressionIsContiguousAndShared checks that choice separately. The remaining
  // types are told apart by predicate rather than by number, and '?' matches no scenario, so an
  // unrecognised instance fails the comparison.
  switch (d.getType()) {
    case 1:
    case 3: return 'P';
    case 2: return '2';
    default: return kelvor::sidd::isColumnStepRun(d) ? '5' : kelvor::sidd::isRowStepRun(d) ? '6' : '?';
  }
}

// What one instance must cover. The positions index the fed stream, not the instance, and slice
// turns them back into pairs.
struct Emitted {
  char kind;
  std::vector<std::pair<std::size_t, std::size_t>> ranges;  // [from, to) of stream positions
};

// One stream with the limits it is fed under. The two BeforeFlush fields describe the collector
// after the last pair and before createRemainingInstances; the pending count includes the pairs of
// a run still open, hence 150 for the unbroken progression of 150.
struct Scenario {
  const char* name;
  Pairs stream;
  uint32_t threshold;
  uint64_t maxLength;
  Collector::type stateBeforeFlush;
  uint64_t pendingBeforeFlush;
  std::vector<Emitted> instances;  // after the flush, in order
};

// Generators of the streams. Row and column deltas are given per step.
Pairs steps(Pairs start, const std::vector<std::pair<Index, Index>>& deltas) {
  // Each delta is added to the last pair so far, so start must hold at least one pair and n deltas
  // give n more pairs: {{0, 0}} with repeat(149, 1, 1) is a stream of 150.
  for (const auto& [dr, dc] : deltas) start.emplace_back(start.back().first + dr, start.back().second + dc);
  return start;
}
std::vector<std::pair<Index, Index>> repeat(std::size_t n, Index dr, Index dc) {
  return std::vector<std::pair<Index, Index>>(n, {dr, dc});
}
// Joins delta lists in the order they are fed. The left operand is taken by value, so a chain such
// as a + b + c grows a copy and leaves the named operands alone.
std::vector<std::pair<Index, Index>> operator+(std::vector<std::pair<Index, Index>> a,
                                               const std::vector<std::pair<Index, Index>>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// Varying row steps 1, 2, 3, ... with a fixed column step, and the other way
// round.
std::vector<std::pair<Index, Index>> varyRows(std::size_t n, Index dc) {
  std::vector<std::pair<Index, Index>> d;
  // The row steps cycle 1, 2, 3, 1, ... so two neighbouring steps always differ. With dc fixed,
  // only a column-step run can form, not a progression.
  for (std::size_t k = 0; k < n; ++k) d.emplace_back(1 + k % 3, dc);
  return d;
}
std::vector<std::pair<Index, Index>> varyCols(std::size_t n, Index dr) {
  std::vector<std::pair<Index, Index>> d;
  // The column steps cycle 1, 2, 3, 4, 1, ... and, as in varyRows, neighbours differ, here with
  // the row step held at dr.
  for (std::size_t k = 0; k < n; ++k) d.emplace_back(dr, 1 + k % 4);
  return d;
}
// Both deltas differ from step to step: no run ever forms.
Pairs noise(std::size_t n) {
  Pairs p;
  // The pairs start (0,0), (1,6), (4,20), (9,46), (16,80): row steps 1, 3, 5, 7 and column steps
  // 6, 14, 26, 34, so neither delta repeats.
  for (Index k = 0; k < n; ++k) p.emplace_back(k * k, 5 * k * k + (k % 2));
  return p;
}

// The conversion wraps to 4294967291, far above the length of any stream here, so no run reaches
// this threshold. A progression that a later pair breaks can still be emitted, as the mid-stream
// scenario with 20 pairs shows.
const uint32_t kNegative = static_cast<uint32_t>(-5);
const uint64_t kNoCut = Collector::kMaxLength;

// The streams probe the boundaries between kinds. With threshold 100, 50 pairs in progression
// become 'P' when a later pair breaks them, but a list when the flush ends them, and 9 pairs
// before a break just stay pending. In the restart scenario the run takes pairs 3 to 22 although
// pair 2 lies on the same line, because pair 2 was already taken as irregular; the run is emitted
// first and pairs 0 to 2 follow as a list.
const std::vector<Scenario>& scenarios() {
  static const std::vector<Scenario> s = {
      {"one pair", {{4, 4}}, 100, kNoCut, Collector::PROGRESSION, 1, {{'2', {{0, 1}}}}},
      {"two pairs", {{0, 0}, {1, 5}}, 100, kNoCut, Collector::PROGRESSION, 2, {{'2', {{0, 2}}}}},
      {"150 in progression",
       steps({{0, 0}}, repeat(149, 1, 1)),
       100,
       kNoCut,
       Collector::PROGRESSION,
       150,
       {{'P', {{0, 150}}}}},
      {"50 in progression, then a break",
       steps({{0, 0}}, repeat(49, 1, 1) + repeat(1, 11, 51)),
       100,
       kNoCut,
       Collector::PROGRESSION,
       1,
       {{'P', {{0, 50}}}, {'2', {{50, 51}}}}},
      {"50 in progression at the end",
       steps({{0, 0}}, repeat(49, 1, 1)),
       100,
       kNoCut,
       Collector::PROGRESSION,
       50,
       {{'2', {{0, 50}}}}},
      {"9 in progression, then a break",
       steps({{0, 0}}, repeat(8, 1, 2) + repeat(1, 12, 1)),
       100,
       kNoCut,
       Collector::IRREGULAR,
       10,
       {{'2', {{0, 10}}}}},
      {"120 with a constant column step, then a break",
       steps({{0, 0}}, varyRows(119, 3) + repeat(1, 1, 7)),
       100,
       kNoCut,
       Collector::PROGRESSION,
       1,
       {{'5', {{0, 120}}}, {'2', {{120, 121}}}}},
      {"120 with a constant row step, then a break",
       steps({{0, 0}}, varyCols(119, 2) + repeat(1, 5, 2)),
       100,
       kNoCut,
       Collector::PROGRESSION,
       1,
       {{'6', {{0, 120}}}, {'2', {{120, 121}}}}},
      // Irregular from the third pair; the progression restarts at pair 3.
      {"restart from the irregular state",
       steps({{0, 0}, {1, 10}}, repeat(21, 2, 1)),
       3,
       kNoCut,
       Collector::PROGRESSION,
       23,
       {{'P', {{3, 23}}}, {'2', {{0, 3}}}}},
      {"200 in progression, then 5 varying row steps",
       steps({{0, 0}}, repeat(199, 1, 1) +
                           std::vector<std::pair<Index, Index>>{{2, 1}, {3, 1}, {2, 1}, {3, 1}, {2, 1}} +
                           repeat(1, 1, 9)),
       100,
       kNoCut,
       Collector::PROGRESSION,
       1,
       {{'5', {{0, 205}}}, {'2', {{205, 206}}}}},
      {"negative block size, column step",
       steps({{0, 0}}, varyRows(119, 3) + repeat(1, 1, 7)),
       kNegative,
       kNoCut,
       Collector::IRREGULAR,
       121,
       {{'2', {{0, 121}}}}},
      {"negative block size, progression at the end",
       steps({{0, 0}}, repeat(149, 1, 1)),
       kNegative,
       kNoCut,
       Collector::PROGRESSION,
       150,
       {{'2', {{0, 150}}}}},
      {"negative block size, progression broken mid-stream",
       steps({{0, 0}}, repeat(19, 1, 1) + repeat(1, 3, 3)),
       kNegative,
       kNoCut,
       Collector::PROGRESSION,
       1,
       {{'P', {{0, 20}}}, {'2', {{20, 21}}}}},
      {"block size 1, one pair", {{4, 4}}, 1, kNoCut, Collector::PROGRESSION, 1, {{'P', {{0, 1}}}}},
      {"block size 1, column step of three pairs",
       steps({{0, 0}}, {{1, 2}, {3, 2}}),
       1,
       kNoCut,
       Collector::COLUMN_STEP,
       3,
       {{'5', {{0, 3}}}}},
      // The longest run and the longest pending list, set low.
      {"progression cut at the longest length",
       steps({{0, 0}}, repeat(24, 1, 1)),
       100,
       10,
       Collector::PROGRESSION,
       5,
       {{'P', {{0, 10}}}, {'P', {{10, 20}}}, {'2', {{20, 25}}}}},
      {"column step cut at the longest length",
       steps({{0, 0}}, varyRows(11, 3)),
       4,
       5,
       Collector::PROGRESSION,
       2,
       {{'5', {{0, 5}}}, {'5', {{5, 10}}}, {'2', {{10, 12}}}}},
      {"pending list emitted at the longest length",
       noise(16),
       100,
       7,
       Collector::PROGRESSION,
       2,
       {{'2', {{0, 7}}}, {'2', {{7, 14}}}, {'2', {{14, 16}}}}},
  };
  return s;
}

Pairs slice(const Pairs& stream, const Emitted& e) {
  Pairs out;
  // Ranges are appended in the order written, which must be the order in which walk returns the
  // pairs, since the caller compares without sorting. The end position is exclusive and may equal
  // the stream length.
  for (const auto& [from, to] : e.ranges) out.insert(out.end(), stream.begin() + from, stream.begin() + to);
  return out;
}

class IndexDataCollectorTest : public testing::Test {
 protected:
  void SetUp() override { kelvor::sidd::test::registerBlockSize(); }
};

TEST_F(IndexDataCollectorTest, Scenarios) {
  for (const Scenario& s : scenarios()) {
    SCOPED_TRACE(s.name);
    Collector c(s.threshold, s.maxLength);
    for (const auto& [r, col] : s.stream) c.checkForInstance<MV>(r, col);
    // State and pending count have to be read here, because the flush below resets them to IDLE
    // and 0 whatever they were.
    EXPECT_EQ(c.state(), s.stateBeforeFlush);
    EXPECT_EQ(c.pendingCount(), s.pendingBeforeFlush);
    c.createRemainingInstances<MV>();
    EXPECT_EQ(c.state(), Collector::IDLE);
    EXPECT_EQ(c.pendingCount(), 0u);
    // Stops the test on a count mismatch, since the loop indexes both lists by the same i.
    ASSERT_EQ(c.instances().size(), s.instances.size());
    for (std::size_t i = 0; i < s.instances.size(); ++i) {
      SCOPED_TRACE(i);
      IndexDataBase<Index>& d = *c.instances()[i];
      EXPECT_EQ(kindOf(d), s.instances[i].kind);
      const Pairs expect = slice(s.stream, s.instances[i]);
      EXPECT_EQ(walk(d), expect);
      EXPECT_EQ(d.entries(), expect.size());
    }
    release(c.instances());
  }
}

TEST_F(IndexDataCollectorTest, LongUnitProgressionIsContiguousAndShared) {
  Collector a(100), b(100);
  // The two collectors are fed alternately with the same pairs, so each must keep its own pending
  // pairs and state while the run itself ends up shared.
  for (Index k = 0; k < 150; ++k) a.checkForInstance<MV>(k, k + 3), b.checkForInstance<MV>(k, k + 3);
  a.createRemainingInstances<MV>();
  b.createRemainingInstances<MV>();
  ASSERT_EQ(a.instances().size(), 1u);
  EXPECT_EQ(a.instances()[0]->getType(), 3);
  // This compares pointers, not contents: both collectors must have received the very same
  // instance from the run table. That is also why only one of them is released.
  EXPECT_EQ(a.instances(), b.instances());
  release(a.instances());
}

TEST_F(IndexDataCollectorTest, OnePairRunsHaveZeroSteps) {
  // Neither the start values nor an earlier stream reach the run key.
  Collector a(1), b(0);
  a.checkForInstance<MV>(7, 9);
  // A first stream of a single other pair, flushed before (7, 9) is fed, so that b has old values
  // to carry over if the key picked any up. Threshold 0 must give a one-pair run just as threshold
  // 1 does.
  b.checkForInstance<MV>(2, 3);
  b.createRemainingInstances<MV>();
  b.checkForInstance<MV>(7, 9);
  a.createRemainingInstances<MV>();
  b.createRemainingInstances<MV>();
  ASSERT_EQ(a.instances().size(), 1u);
  const IndexDataBase<Index>& d = *a.instances()[0];
  EXPECT_EQ(d.getType(), 1);
  // The first two words are the start pair (7, 9), the last two the row and column step. One pair
  // defines no step, so they must be 0 for equal pairs to share one run.
  EXPECT_EQ(std::vector<Index>(d.words(), d.words() + 4), (std::vector<Index>{7, 9, 0, 0}));
  ASSERT_EQ(b.instances().size(), 2u);
  // Pointer identity again: the second run of b is the one a created.
  EXPECT_EQ(b.instances()[1], &d);
  release(b.instances());
}

TEST_F(IndexDataCollectorTest, EmissionMovesTheCurrentPairDownAndKeepsStorage) {
  Collector c(100);
  // Irregular from pair 2; the progression restarts at pair 4 and breaks
  // at the last pair.
  Pairs stream = steps({{0, 0}, {1, 10}, {3, 11}}, repeat(12, 1, 1) + repeat(1, 4, 5));
  // The stream has 3 + 12 + 1 = 16 pairs. Pairs 4 to 14 form the run, and the last pair, (19, 28),
  // breaks it and triggers the emission.
  for (const auto& [r, col] : stream) c.checkForInstance<MV>(r, col);
  ASSERT_EQ(c.instances().size(), 1u);
  EXPECT_EQ(walk(*c.instances()[0]), Pairs(stream.begin() + 4, stream.end() - 1));
  // The four pairs before the run, then the breaking pair in its place.
  EXPECT_EQ(c.pendingCount(), 5u);
  // Index 4 held the first pair of the run until the emission; the breaking pair now sits there,
  // directly behind the four older ones.
  EXPECT_EQ(c.pendingRows()[4], stream.back().first);
  EXPECT_EQ(c.pendingCols()[4], stream.back().second);
  // The vector keeps its 16 slots while only 5 are pending, so pendingCount, not size(), tells how
  // many entries are valid.
  EXPECT_EQ(c.pendingRows().size(), stream.size());
  c.createRemainingInstances<MV>();
  // Fed again after the flush, into the same storage.
  c.checkForInstance<MV>(100, 100);
  EXPECT_EQ(c.pendingRows().size(), stream.size());
  c.createRemainingInstances<MV>();
  ASSERT_EQ(c.instances().size(), 3u);
  EXPECT_EQ(walk(*c.instances()[1]), (Pairs{stream[0], stream[1], stream[2], stream[3], stream.back()}));
  EXPECT_EQ(walk(*c.instances()[2]), (Pairs{{100, 100}}));
  release(c.instances());
}

TEST_F(IndexDataCollectorTest, DebugListing) {
  Collector c(100);
  const Pairs stream = steps({{0, 0}}, repeat(10, 1, 1) + repeat(1, 2, 2));
  std::vector<Index> rows, cols;
  for (const auto& [r, col] : stream) c.checkForInstance<MV>(r, col), rows.push_back(r), cols.push_back(col);
  c.createRemainingInstances<MV>();
  testing::internal::CaptureStdout();
  c.print(stream.size(), rows, cols);
  const std::string out = testing::internal::GetCapturedStdout();
  // A search from the back limited to position 0 is a test for "starts with"; the whole output is
  // printed on failure.
  EXPECT_EQ(out.rfind("elements 12\n0 - 0 \n1 - 1 \n", 0), 0u) << out;
  EXPECT_NE(out.find("( 10 , 10) \nelements 11\n ( 12 , 12) \nelements 12\n ----------\n"), std::string::npos) << out;
  // The instances cover 12 pairs but the count passed is 11, and print ends the process with code
  // 1 on such a mismatch. The exit happens in the child process of the death test, so the release
  // below still runs.
  EXPECT_EXIT(c.print(stream.size() - 1, rows, cols), testing::ExitedWithCode(1), "");
  release(c.instances());
}

// A plain TEST, because the fixture would first register the option with its default.
TEST(IndexDataCollectorOption, NegativeBlockSizeIsAHugeThreshold) {
  kelvor::sidd::test::registerBlockSize(-5);
  // The value may have been read earlier in the process and then no longer follows the
  // registration, in which case the test cannot say anything and is skipped.
  if (kelvor::sidd::blockSize() != -5) GTEST_SKIP() << "block size read before in this process";
  Collector c;
  for (const auto& [r, col] : steps({{0, 0}}, varyRows(119, 3) + repeat(1, 1, 7))) c.checkForInstance<MV>(r, col);
  EXPECT_EQ(c.state(), Collector::IRREGULAR);
  c.createRemainingInstances<MV>();
  ASSERT_EQ(c.instances().size(), 1u);
  EXPECT_EQ(c.instances()[0]->getType(), 2);
  release(c.instances());
}

// Streams with strictly increasing rows and random column moves: long
// progressions, constant-step stretches, noise, decreasing columns and,
// where no vector is replayed, steps of 2^32 and more.
Pairs randomStream(std::mt19937_64& rng, bool huge) {
  // Every step raises the row by at least 1, which the replay and the coverage check both rely on.
  // A small stream has at most 8 pieces of 159 steps, each moving the column by at most 4, so by
  // 5088 in total: from a start of 20000 to 20099 it stays between 14912 and 25187.
  Pairs p;
  Index row = rng() % 4, col = huge ? rng() : 20000 + rng() % 100;
  p.emplace_back(row, col);
  auto small = [&](Index n) { return static_cast<Index>(rng() % n); };
  const std::size_t pieces = 1 + small(8);
  for (std::size_t i = 0; i < pieces; ++i) {
    // About one piece in five is 100 to 159 steps long, enough to pass the threshold of 100; the
    // others have 1 to 20 steps.
    const std::size_t len = small(5) == 0 ? 100 + small(60) : 1 + small(20);
    const Index big = Index(1) << 32;
    Index dr = 1 + small(3), dc = small(3) - 1;  // may be 0 or decreasing
    if (huge && small(2) == 0) dc = big + small(5), dr = small(2) == 0 ? big : dr;
    switch (small(4)) {
      case 0:  // progression
        for (std::size_t k = 0; k < len; ++k) p.emplace_back(row += dr, col += dc);
        break;
      case 1:  // constant column step
        for (std::size_t k = 0; k < len; ++k) p.emplace_back(row += 1 + small(3), col += dc);
        break;
      case 2:  // constant row step
        for (std::size_t k = 0; k < len; ++k) p.emplace_back(row += dr, col += small(5) - 2);
        break;
      default:  // noise
        for (std::size_t k = 0; k < len; ++k) {
          p.emplace_back(row += 1 + small(4), col += huge ? rng() : small(9) - 4);
        }
    }
  }
  return p;
}

// Replays the instances through both forms of processData and compares with applyPair on each
// pair. The form with two shifts uses the shifted row as diagonal index too, the one with three
// takes a shift of its own for it. n is the largest row or column in the stream.
template <class Mode>
void checkReplay(const std::vector<IndexDataBase<Index>*>& instances, const Pairs& stream, Index n) {
  SCOPED_TRACE(Mode::name);
  // Three different shifts, so that mixing up two of them changes the result. The largest is 11,
  // and the 16 extra entries of the vectors leave room for it.
  const Index rowShift = 7, diagShift = 11, colShift = 5;
  std::vector<double> x(n + 16), base(n + 16);
  for (Index i = 0; i < x.size(); ++i)
    x[i] = 1.0 + 0.01 * static_cast<double>(i), base[i] = 0.25 * static_cast<double>(i);
  double rate = 1.5;
  // Each row occurs once, so the order of the updates does not change them.
  std::vector<double> expect2 = base, expect3 = base, y2 = base, y3 = base;
  for (const auto& [r, c] : stream) {
    applyPair<Mode>(r + rowShift, c + colShift, r + rowShift, rate, x, expect2);
    applyPair<Mode>(r + rowShift, c + colShift, r + diagShift, rate, x, expect3);
  }
  // In RS mode the replay gets a null input vector, so it has to work without reading one.
  double* in = std::is_same_v<Mode, RS> ? nullptr : x.data();
  for (IndexDataBase<Index>* d : instances) {
    d->processData(rowShift, colShift, rate, in, y2.data());
    d->processData(rowShift, diagShift, colShift, rate, in, y3.data());
  }
  // Exact equality, with no tolerance for rounding.
  EXPECT_EQ(y2, expect2);
  EXPECT_EQ(y3, expect3);
}

// The collector is gone when the caller uses the result, so the instances have to outlive it, and
// the caller must pass them to release.
template <class Mode>
std::vector<IndexDataBase<Index>*> detect(const Pairs& stream, uint32_t threshold, uint64_t maxLength) {
  Collector c(threshold, maxLength);
  for (const auto& [r, col] : stream) c.checkForInstance<Mode>(r, col);
  c.createRemainingInstances<Mode>();
  return c.instances();
}

TEST_F(IndexDataCollectorTest, EveryPairCoveredOnceAndReplayedAsOneByOne) {
  std::mt19937_64 rng(20261217);
  // Sized for the replay: n is checked to be below 50000, and the diagonal index adds at most 11.
  // It stays in place for the whole test, as the MVE replays need it.
  DiagonalScope diag(60000);
  for (int round = 0; round < 60; ++round) {
    // Rounds 2, 5, 8, ... use huge columns and steps. They are checked for coverage only, since
    // such values cannot index a vector.
    const bool huge = round % 3 == 2;
    const Pairs stream = randomStream(rng, huge);
    for (uint32_t threshold : {1u, 3u, 100u}) {
      for (uint64_t maxLength : {kNoCut, uint64_t(7)}) {
        SCOPED_TRACE(testing::Message() << "round " << round << " threshold " << threshold << " cut " << maxLength);
        const auto instances = detect<MV>(stream, threshold, maxLength);
        Pairs covered;
        for (IndexDataBase<Index>* d : instances) {
          const Pairs pairs = walk(*d);
          EXPECT_EQ(pairs.size(), d->entries());
          EXPECT_LE(pairs.size(), maxLength);
          covered.insert(covered.end(), pairs.begin(), pairs.end());
        }
        // Instances do not come in stream order, as older pending pairs may be emitted after a
        // later run. Sorting restores the order, and a pair lost or covered twice still shows as a
        // difference.
        std::sort(covered.begin(), covered.end());
        ASSERT_EQ(covered, stream);  // rows strictly increase: the stream is sorted
        if (!huge) {
          Index n = 0;
          for (const auto& [r, c] : stream) n = std::max({n, r, c});
          ASSERT_LT(n, 50000u);
          checkReplay<MV>(instances, stream, n);
          // Released before the next mode is detected, so that each mode starts from a cleared run
          // table.
          release(instances);
          const auto withDiag = detect<MVE>(stream, threshold, maxLength);
          checkReplay<MVE>(withDiag, stream, n);
          release(withDiag);
          const auto sums = detect<RS>(stream, threshold, maxLength);
          checkReplay<RS>(sums, stream, n);
          release(sums);
        } else {
          release(instances);
        }
      }
    }
  }
  // By now every round has released what it detected, so the records of these types must show no
  // instances; a list or step run left undeleted would show here.
  for (auto* record :
       {kelvor::sidd::statsType1, kelvor::sidd::statsType2, kelvor::sidd::statsType5, kelvor::sidd::statsType6}) {
    EXPECT_EQ(record().instances, 0u);
  }
}

}  // namespace
