// The in-place row updates of the sweeps at one cache-level node, with runs
// made by hand: the line sweeps (homogeneous and linear) and the block-wise
// linear sweep, each against values worked out by hand in dyadic numbers,
// so that every expected value is exact.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analyser/mult/ProbVector.h"
#include "analyser/policy/Analysis.h"
#include "analyser/policy/Kernels.h"
#include "analyser/policy/MultArg.h"
#include "analyser/policy/ValueMode.h"
#include "analyser/sidd/ExtractionLINE.h"
#include "analyser/sidd/IndexDataType2.h"
#include "analyser/sidd/ReplayBLOCK.h"
#include "analyser/sidd/ReplayLINE.h"
#include "analyser/sidd/SINode.h"
#include "analyser/sidd/TraverseInitRows.h"

namespace {

using Vec = kelvor::mult::ProbVector<double, unsigned long>;
struct NoModel {};
using Arg = kelvor::ctmc::mult_arg<Vec, NoModel>;
using Node = kelvor::sidd::SINode_<unsigned long>;
using Data = kelvor::sidd::IndexDataBase<unsigned long>;
using It = kelvor::sidd::IndexPairBase<unsigned long>;

template <class B, class M>
using Sweep = kelvor::ctmc::Analysis<B, M, void, void, void, void>;
using SweepHomLine = Sweep<kelvor::ctmc::BasicGaussSeidelHomImpl<Arg>, kelvor::sidd::BuildLINEBWDMVNoCollect>;
using SweepLinLine = Sweep<kelvor::ctmc::BasicGaussSeidelLinImpl<Arg>, kelvor::sidd::BuildLINEFWDMVENoCollect>;
using BlockLin = kelvor::ctmc::BasicPseudoGaussSeidelLinImpl<Arg>;

enum class Kind { HomLine, LinLine, LinBlock };
const char* nameOf(Kind k) { return k == Kind::HomLine ? "hom line" : k == Kind::LinLine ? "lin line" : "lin block"; }

struct CachedRun {
  std::vector<unsigned long> rows, cols;  // relative to the node and the column base
  double rate;
  unsigned long colBase;
};
struct Set {
  bool rhs;  // b, else x
  unsigned long i;
  double v;
};

// What forEachEntry hands over: an entry whose data is the run.
struct Entry {
  Data* data;
  Data* getData() { return data; }
};

constexpr unsigned long kRowBase = 2;
constexpr uint32_t kStatesNode = 7;
const std::vector<double> kX = {1, 2, 0.5, 4, 0.25, 8, 0.75, 3};
const std::vector<double> kB = {0.5, 0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5};
const std::vector<double> kD = {2, 2, 0.5, 0.25, 2, 4, 0.5, 2};  // inverted diagonal
const std::vector<double> kE = {1, 1, 0.5, 2, 0.25, 1, 4, 1};    // MVE's diagonal factors

struct Case {
  const char* what;
  Kind kind;
  uint64_t rows;  // the node's row count
  std::vector<CachedRun> runs;
  std::vector<Set> sets;
  double omega;
  std::vector<double> want;
  bool changed;
};

Vec vectorOf(const std::vector<double>& v) {
  Vec p(v.size(), true);
  for (uint64_t i = 0; i < v.size(); ++i) p[i] = v[i];
  return p;
}

class InPlaceNode : public testing::Test {
 protected:
  void SetUp() override {
    savedMaximum_ = Node::maximalRowsInNode;
    Node::maximalRowsInNode = heads_.size();
    kelvor::sidd::ExtractionLINE::getInstance().rowBuckets = heads_.data();
    savedDiag_ = kelvor::ctmc::MVE::diag;
    kelvor::ctmc::MVE::diag = &e_;
  }
  void TearDown() override {
    kelvor::sidd::ExtractionLINE::getInstance().rowBuckets = nullptr;
    Node::maximalRowsInNode = savedMaximum_;
    kelvor::ctmc::MVE::diag = savedDiag_;
  }

  // Runs the case; the runs' data stay for the free-list checks.
  bool run(const Case& c, Vec& x, std::vector<std::unique_ptr<Data>>& data) {
    Vec b = vectorOf(kB), d = vectorOf(kD);
    for (const Set& s : c.sets) (s.rhs ? b : x)[s.i] = s.v;
    Node node;
    node.maximalRows[kStatesNode] = c.rows;
    std::vector<Entry> entries;
    for (const CachedRun& r : c.runs) {
      if (c.kind == Kind::LinBlock)
        data.emplace_back(
            new kelvor::sidd::IndexDataType2_<unsigned long, kelvor::ctmc::MVE>(r.rows, r.cols, r.rows.size()));
      else
        data.emplace_back(
            new kelvor::sidd::IndexDataType2_<unsigned long, kelvor::ctmc::MV>(r.rows, r.cols, r.rows.size()));
      entries.push_back({data.back().get()});
    }
    auto forEach = [&](auto&& apply) {
      for (size_t k = 0; k < entries.size(); ++k) apply(entries[k], c.runs[k].rate, kRowBase, c.runs[k].colBase);
    };
    Arg arg;
    arg.x = &x;
    arg.b = &b;
    arg.diag = &d;
    arg.omega = c.omega;
    auto& line = kelvor::sidd::ExtractionLINE::getInstance();
    if (c.kind == Kind::LinBlock) {
      scratch_ = 0.0;
      arg.y = &scratch_;
      const bool changed = kelvor::sidd::replayBlock<BlockLin>(node, kStatesNode, kRowBase, arg, forEach);
      for (uint64_t i = 0; i < scratch_.getSize(); ++i) EXPECT_EQ(scratch_[i], 0.0) << "scratch entry " << i;
      return changed;
    }
    Vec alias(x, true);
    arg.y = &alias;
    if (c.kind == Kind::HomLine)
      return kelvor::sidd::replayLine<SweepHomLine>(line, node, kStatesNode, kRowBase, arg, forEach);
    return kelvor::sidd::replayLine<SweepLinLine>(line, node, kStatesNode, kRowBase, arg, forEach);
  }

  std::vector<It*> heads_ = std::vector<It*>(6, reinterpret_cast<It*>(1));  // stale, as after an earlier node
  Vec e_ = vectorOf(kE);
  Vec scratch_{6, true};
  uint64_t savedMaximum_ = 0;
  Vec* savedDiag_ = nullptr;
};

// x is kX unless a case sets entries first.
TEST_F(InPlaceNode, RowUpdatesOfTheSweeps) {
  const CachedRun through034{{0, 3, 4}, {7, 2, 0}, 2.0, 0};  // row 3 reads row 0 of the node
  const std::vector<CachedRun> threeRuns = {{{1, 2}, {0, 1}, 1.0, 0}, {{0, 1}, {3, 5}, 2.0, 0}, {{1}, {7}, 0.5, 0}};
  const Case cases[] = {
      {"source path only", Kind::HomLine, 3, {}, {}, 1.0, kX, false},
      {"source path only", Kind::LinLine, 1, {}, {}, 1.0, {1, 2, 1.5, 4, 0.25, 8, 0.75, 3}, true},
      // Rows cached for other transitions are finished too, from b alone.
      {"source path only, three rows", Kind::LinLine, 3, {}, {}, 1.0, {1, 2, 1.5, 2.5, 3.5, 8, 0.75, 3}, true},
      {"source path only", Kind::LinBlock, 3, {}, {}, 1.0, {1, 2, 1.5, 2.5, 3.5, 8, 0.75, 3}, true},
      {"source path only, damped", Kind::LinBlock, 3, {}, {}, 0.5, {1, 2, 1.0, 3.25, 1.875, 8, 0.75, 3}, true},
      {"line sweeps are not damped", Kind::LinLine, 1, {}, {}, 0.5, {1, 2, 1.5, 4, 0.25, 8, 0.75, 3}, true},
      {"row sum 0 keeps its value",
       Kind::HomLine,
       1,
       {{{0}, {0}, 2.0, 7}},
       {{false, 7, 0.0}},
       1.0,
       {1, 2, 0.5, 4, 0.25, 8, 0.75, 0},
       false},
      {"0 stays 0",
       Kind::LinLine,
       0,
       {},
       {{false, 2, 0.0}, {true, 2, 0.0}},
       1.0,
       {1, 2, 0, 4, 0.25, 8, 0.75, 3},
       false},
      {"non-zero to 0", Kind::LinLine, 0, {}, {{true, 2, 0.0}}, 1.0, {1, 2, 0, 4, 0.25, 8, 0.75, 3}, true},
      {"change equal to the tolerance",
       Kind::LinLine,
       1,
       {},
       {{false, 2, 1e6 - 1}, {true, 2, 1e6}},
       1.0,
       {1, 2, 1e6, 4, 0.25, 8, 0.75, 3},
       false},
      {"change equal to the tolerance",
       Kind::LinBlock,
       1,
       {},
       {{false, 2, 1e6 - 1}, {true, 2, 1e6}},
       1.0,
       {1, 2, 1e6, 4, 0.25, 8, 0.75, 3},
       false},
      {"change twice the tolerance",
       Kind::LinLine,
       1,
       {},
       {{false, 2, 1e6 - 2}, {true, 2, 1e6}},
       1.0,
       {1, 2, 1e6, 4, 0.25, 8, 0.75, 3},
       true},
      // 2*3*0.5, then 2*(new 3)*4 and 2*1*0.5; relative rows 1 and 2 have
      // no inflow and keep theirs.
      {"run through rows 0, 3, 4", Kind::HomLine, 5, {through034}, {}, 1.0, {1, 2, 3, 4, 0.25, 24, 1, 3}, true},
      // 1.5 + 3*2*0.5, then 4.5 + (new 4.5)*2*1 and 5.5 + 1*2*4.
      {"run through rows 0, 3, 4", Kind::LinLine, 5, {through034}, {}, 1.0, {1, 2, 4.5, 2.5, 3.5, 13.5, 13.5, 3}, true},
      // The block reads the old row 0: 4.5 + 0.5*2*1.
      {"run through rows 0, 3, 4", Kind::LinBlock, 5, {through034}, {}, 1.0, {1, 2, 4.5, 2.5, 3.5, 5.5, 13.5, 3}, true},
      // Row 1 sums 1*1*2 + 8*2*2 + 3*0.5*2 = 37 from three runs.
      {"three runs meet in one row", Kind::LinLine, 3, threeRuns, {}, 1.0, {1, 2, 5.5, 39.5, 4, 8, 0.75, 3}, true},
      {"three runs meet in one row", Kind::LinBlock, 3, threeRuns, {}, 1.0, {1, 2, 5.5, 39.5, 4, 8, 0.75, 3}, true},
      // 2*4*0.5, then (2*1 + 2*8 + 0.5*3)*0.25 and 2*2*2.
      {"three runs meet in one row",
       Kind::HomLine,
       3,
       {{{1, 2}, {0, 1}, 2.0, 0}, {{0, 1}, {3, 5}, 2.0, 0}, {{1}, {7}, 0.5, 0}},
       {},
       1.0,
       {1, 2, 4, 4.875, 8, 8, 0.75, 3},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", " + nameOf(c.kind));
    Vec x = vectorOf(kX);
    std::vector<std::unique_ptr<Data>> data;
    EXPECT_EQ(run(c, x, data), c.changed);
    for (uint64_t i = 0; i < kX.size(); ++i) EXPECT_EQ(x[i], c.want[i]) << "row " << i;
    // Every iterator taken went back to its run, none left open.
    if (c.kind != Kind::LinBlock) {
      for (const auto& d : data) EXPECT_EQ(d->freeIterators().size(), 1u);
    }
  }
}

// The walk of a run through rows 0, 3 and 4: consumed while the entries
// are taken, parked in bucket 3, moved to bucket 4 and released there.
TEST_F(InPlaceNode, ARunIsCarriedFromBucketToBucket) {
  struct Trace {
    std::vector<std::pair<unsigned long, unsigned long>> added;  // (row, column)
    std::vector<unsigned long> finished;
    std::vector<size_t> parked;  // per finished row, iterators left open
    Data* run;
    void add(unsigned long row, unsigned long col, double) { added.emplace_back(row, col); }
    void finish(unsigned long row) {
      finished.push_back(row);
      parked.push_back(run->freeIterators().size());
    }
  };
  kelvor::sidd::IndexDataType2_<unsigned long, kelvor::ctmc::MV> data({0, 3, 4}, {5, 6, 7}, 3);
  Node node;
  node.maximalRows[kStatesNode] = 5;
  Entry entry{&data};
  Trace trace{{}, {}, {}, &data};
  kelvor::sidd::walkLineRows(
      kelvor::sidd::ExtractionLINE::getInstance(), node, kStatesNode, kRowBase,
      [&](auto&& apply) { apply(entry, 1.0, kRowBase, 100ul); }, trace);
  using P = std::pair<unsigned long, unsigned long>;
  EXPECT_EQ(trace.added, (std::vector<P>{{2, 105}, {5, 106}, {6, 107}}));
  EXPECT_EQ(trace.finished, (std::vector<unsigned long>{2, 3, 4, 5, 6}));
  // Open until its last row, then back on the free list.
  EXPECT_EQ(trace.parked, (std::vector<size_t>{0, 0, 0, 0, 1}));
}

// Misuse is an error, not a write past a vector.
TEST_F(InPlaceNode, MisuseIsRefused) {
  Vec x = vectorOf(kX), b = vectorOf(kB), d = vectorOf(kD);
  Node node;
  node.maximalRows[kStatesNode] = 3;
  auto none = [](auto&&) {};
  Arg arg;
  arg.x = &x;
  arg.b = &b;
  arg.diag = &d;
  auto& line = kelvor::sidd::ExtractionLINE::getInstance();
  // A line sweep whose y does not share x's storage.
  Vec other(kX.size(), true);
  arg.y = &other;
  EXPECT_THROW(kelvor::sidd::replayLine<SweepLinLine>(line, node, kStatesNode, kRowBase, arg, none), vesk::exc::Exc);
  // A block scratch vector shorter than the node's rows, or none at all.
  Vec shortScratch(2, true);
  shortScratch = 0.0;
  arg.y = &shortScratch;
  EXPECT_THROW(kelvor::sidd::replayBlock<BlockLin>(node, kStatesNode, kRowBase, arg, none), vesk::exc::Exc);
  Vec noStorage(0, false);
  arg.y = &noStorage;
  EXPECT_THROW(kelvor::sidd::replayBlock<BlockLin>(node, kStatesNode, kRowBase, arg, none), vesk::exc::Exc);
  for (uint64_t i = 0; i < kX.size(); ++i) EXPECT_EQ(x[i], kX[i]) << "row " << i;
}

}  // namespace
