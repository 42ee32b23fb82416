/*
 * Feeds hand-made matrix rows to the sinks that print, export or count them, and compares the
 * resulting text or counters with known values. Every row goes through deliver, which fills the
 * static row table and then has the sink consume it. The later tests run the whole export and
 * print drivers on small nets, with a callback that replays or records the blocks the driver
 * passes in. The line counter and the partition counters are static as well, so tests that use
 * them directly set them to a known start first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "ChainNets.h"
#include "analyser/ctmc/BasicMRMCExport.h"
#include "analyser/ctmc/BasicPrint.h"
#include "analyser/ctmc/BasicPrintNumberElementsOfPartition.h"
#include "analyser/ctmc/MRMCExport.h"
#include "analyser/ctmc/RatePrinters.h"
#include "analyser/ctmc/policy/MultArg.h"
#include "common/idd/StateNr.h"

using namespace kelvor::test;
using kelvor::ctmc::CollectRow;
using kelvor::ctmc::FiniteCTMCModel;

namespace {

using Arg = kelvor::ctmc::mult_arg<kelvor::ctmc::ProbVector, FiniteCTMCModel>;
using Print = kelvor::ctmc::BasicPrint<FiniteCTMCModel>;
using Mrmc = kelvor::ctmc::BasicMRMCExport<FiniteCTMCModel>;
using Partition = kelvor::ctmc::BasicPrintNumberElementsOfPartition<FiniteCTMCModel>;

using Entries = std::vector<std::pair<unsigned long, double>>;

// The list's iterator reports its own end through atEnd, so the elements are copied into a vector
// that EXPECT_EQ can compare and print.
std::vector<uint32_t> listOf(const vesk::ulist::UList& l) {
  std::vector<uint32_t> v;
  for (auto it = l.begin(); !it.atEnd(); ++it) v.push_back(*it);
  return v;
}

// One row as a row-collecting pass delivers it: its entries collected one
// by one, then the finished row handed to the sink.
template <class Sink>
void deliver(unsigned long row, const Entries& entries) {
  Arg arg;
  double value = 0;
  // Collecting must come before setValue: the rates reach the sink through the static table, while
  // value stays 0. A column may occur twice, and its rates are then summed.
  for (const auto& [column, rate] : entries) CollectRow<unsigned long>::collect(row, column, rate);
  Sink::setValue(arg, row, value, 0);
  EXPECT_TRUE(CollectRow<unsigned long>::getRow().empty()) << "the row table must be empty between rows";
}

// Column 2 arrives as 0.5 and 0.25 around column 1 and must come out once, last, as 0.75. An empty
// row still prints its newline, and the indices of the last row do not fit into 32 bits.
TEST(RowSinks, PrintWritesOneLinePerRowInColumnOrder) {
  testing::internal::CaptureStdout();
  deliver<Print>(0, {{2, 0.5}, {1, 1.25}, {2, 0.25}});
  deliver<Print>(1, {});
  deliver<Print>(5000000000ul, {{6000000000ul, 2}});
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "[0][1] = 1.250000 [0][2] = 0.750000 \n"
            "\n"
            "[5000000000][6000000000] = 2.000000 \n");
}

// Row 3, column 7 becomes "4 8" with rate 0.1 + 0.2. The empty row 4 writes nothing, hence three
// lines from three rows. Row 4294967296 shows that adding one does not wrap at 32 bits, and 1e-300
// would read back as zero from a fixed six-decimal format.
TEST(RowSinks, MrmcLinesNumberStatesFromOneAndReadBackExactly) {
  kelvor::ctmc::MRMCLines::reset();
  deliver<Mrmc>(3, {{7, 0.1}, {0, 1.0 / 3}, {7, 0.2}});
  deliver<Mrmc>(4, {});
  deliver<Mrmc>(4294967296ul, {{1, 1e-300}});
  EXPECT_EQ(kelvor::ctmc::MRMCLines::lines(), 3u);
  std::istringstream in(Mrmc::getStream().str());
  struct Line {
    unsigned long from, to;
    double rate;
  };
  const std::vector<Line> expected{{4, 1, 1.0 / 3}, {4, 8, 0.1 + 0.2}, {4294967297ul, 2, 1e-300}};
  for (const Line& want : expected) {
    Line got{};
    ASSERT_TRUE(in >> got.from >> got.to >> got.rate);
    EXPECT_EQ(got.from, want.from);
    EXPECT_EQ(got.to, want.to);
    EXPECT_EQ(got.rate, want.rate) << "rates must survive the text";
  }
  // Nothing may follow the expected lines, so a trace of the empty row would show up here.
  std::string rest;
  EXPECT_FALSE(in >> rest);
  kelvor::ctmc::MRMCLines::reset();
}

TEST(RowSinks, PartitionCountsEntriesPerBlockPair) {
  // Five rows in blocks of three: rows 0-2 and 3-4.
  Partition::blockSize() = 3;
  // The second block row holds only rows 3 and 4, so its line is due when the total of five rows
  // is reached, not after three rows.
  Partition::blockRows() = 5;
  Partition::currentRows() = 0;
  Partition::currentElements() = 0;
  Partition::blocks() = {{0, 0}, {1, 0}};
  testing::internal::CaptureStdout();
  deliver<Partition>(0, {{1, 1}, {3, 1}});
  deliver<Partition>(1, {{0, 1}});
  deliver<Partition>(2, {});
  // Columns 0 and 2 fall into block 0 and column 4 into block 1; with column 3 of row 4 this gives
  // the line "2 & 2".
  deliver<Partition>(3, {{4, 1}, {0, 1}, {2, 1}});
  deliver<Partition>(4, {{3, 1}});
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "2  & 1 \\\\\n"
            "2  & 2 \\\\\n");
  // The element count covers just the last block row: 4, not the 7 entries of the whole matrix.
  // The row count runs on over both block rows.
  EXPECT_EQ(Partition::currentElements(), 4u);
  EXPECT_EQ(Partition::currentRows(), 5u);
}

// q customers, arrivals at lambda up to K, service at mu.
const char* kQueue = R"(spn [mm1k] {
places: q = 0;
transitions:
  arrive : [q < 5] : [q + 1] : 1.5;
  serve : [q >= 1] : [q - 1] : 2;
})";
// These constants repeat the bound and the rates written in kQueue; change both together, as the
// expected counts and the closed form are computed from them.
constexpr unsigned kK = 5;
constexpr double kLambda = 1.5;
constexpr double kMu = 2;

// The generator rows of the queue, as the row-collecting job would hand
// them over; with one place the index of a state is its token count.
void replayQueue(const kelvor::ctmc::SubCTMCDescription& block) {
  const unsigned long n = std::stoul(vesk::idd::getStateNr(block.states).toString(false));
  for (unsigned long i = 0; i < n; ++i) {
    Entries entries;
    // The first state has no service and the last no arrival, so six states give 2 * 6 - 2 = 10
    // entries, the 2 * kK the tests expect.
    if (i + 1 < n) entries.push_back({i + 1, kLambda});
    if (i > 0) entries.push_back({i - 1, kMu});
    deliver<Mrmc>(i, entries);
  }
}

// Needs at least one state and a chain with a unique steady state, otherwise a pivot becomes zero.
// Diagonal rates are ignored.
std::vector<double> steadyState(const std::vector<std::vector<double>>& rates) {
  // pi Q = 0 with the last equation replaced by sum(pi) = 1, dense.
  const size_t n = rates.size();
  std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0));
  for (size_t i = 0; i < n; ++i) {
    double exit = 0;
    for (size_t j = 0; j < n; ++j)
      if (j != i) {
        // Indices are swapped because row j of the system balances state j: what flows in from
        // each i, less its own exit rate on the diagonal.
        a[j][i] += rates[i][j];
        exit += rates[i][j];
      }
    a[i][i] -= exit;
  }
  // The balance equations add up to zero, so one is redundant and can give way to the
  // normalisation; the loop includes column n, the right-hand side.
  for (size_t j = 0; j <= n; ++j) a[n - 1][j] = 1;
  for (size_t c = 0; c < n; ++c) {
    size_t p = c;
    for (size_t r = c + 1; r < n; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    std::swap(a[c], a[p]);
    // Clearing the column above the pivot as well as below leaves a diagonal system, so each
    // unknown is a single division. The factor f is taken before the inner loop overwrites
    // a[r][c].
    for (size_t r = 0; r < n; ++r) {
      if (r == c) continue;
      const double f = a[r][c] / a[c][c];
      for (size_t j = c; j <= n; ++j) a[r][j] -= f * a[c][j];
    }
  }
  std::vector<double> pi(n);
  for (size_t i = 0; i < n; ++i) pi[i] = a[i][n] / a[i][i];
  return pi;
}

// Reads the exported file back, rebuilds the rate matrix and solves it. With rho = 0.75 the empty
// queue has probability 0.25 / (1 - 0.75^6), about 0.3041.
TEST(MRMCExport, QueueFileMeetsTheClosedForm) {
  ChainKit kit(kQueue);
  auto chain = kit.chain();
  const std::string base = kit.dir.file("queue");
  kelvor::ctmc::MRMCExport(base, chain.get(), replayQueue).doExport();
  std::ifstream in(base + ".tra");
  std::string word;
  unsigned long states = 0, transitions = 0;
  ASSERT_TRUE(in >> word >> states) << "no STATES line";
  EXPECT_EQ(word, "STATES");
  ASSERT_TRUE(in >> word >> transitions);
  EXPECT_EQ(word, "TRANSITIONS");
  ASSERT_EQ(states, kK + 1);
  EXPECT_EQ(transitions, 2 * kK) << "the count names the lines that follow";
  std::vector<std::vector<double>> rates(states, std::vector<double>(states, 0));
  unsigned long from = 0, to = 0, lines = 0, lastFrom = 0;
  double rate = 0;
  while (in >> from >> to >> rate) {
    ASSERT_GE(from, 1u);
    ASSERT_LE(to, states);
    EXPECT_GE(from, lastFrom) << "rows in traversal order";
    lastFrom = from;
    // The file numbers states from one, the matrix from zero.
    rates[from - 1][to - 1] += rate;
    ++lines;
  }
  EXPECT_EQ(lines, transitions);
  const std::vector<double> pi = steadyState(rates);
  const double rho = kLambda / kMu;
  for (unsigned i = 0; i <= kK; ++i)
    EXPECT_NEAR(pi[i], std::pow(rho, i) * (1 - rho) / (1 - std::pow(rho, kK + 1)), 1e-9) << "state " << i;
}

TEST(MRMCExport, ANetWithImmediateTransitionsGetsNoFile) {
  ChainKit kit(R"(gspn [g] {
places: p = 1; q = 0;
transitions:
  s : [p >= 1] : [p - 1] & [q + 1] : 1;
  i : [q >= 1] : [q - 1] & [p + 1] : ImmediateFiring(1);
})");
  auto chain = kit.chain();
  const std::string base = kit.dir.file("g");
  bool replayed = false;
  testing::internal::CaptureStderr();
  // The callback only records that it was called: the refusal has to come before any row is
  // produced and before the file is created.
  kelvor::ctmc::MRMCExport(base, chain.get(), [&](const auto&) { replayed = true; }).doExport();
  EXPECT_NE(
      testing::internal::GetCapturedStderr().find("Export to MRMC not possible because of immediate transitions!\n"),
      std::string::npos);
  EXPECT_FALSE(replayed);
  EXPECT_FALSE(std::ifstream(base + ".tra").good());
}

TEST(MRMCExportDeathTest, AFileThatCannotBeOpenedEndsTheRun) {
  // In this style the death test runs its statement in a freshly started copy of the test program
  // instead of a bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ChainKit kit(kQueue);
  auto chain = kit.chain();
  // Nothing creates the directory "missing", so opening the file fails.
  const std::string base = kit.dir.file("missing/queue");
  EXPECT_EXIT(kelvor::ctmc::MRMCExport(base, chain.get(), replayQueue).doExport(), testing::ExitedWithCode(1),
              "could not open .*missing/queue.tra to export to MRMC");
}

TEST(RatePrinters, VanishingRowsFollowTheTangibleOnesOfAGspn) {
  struct Case {
    const char* andl;
    size_t blocks;
  };
  const Case cases[] = {{kQueue, 1},
                        {R"(gspn [g] {
places: p = 1; q = 0;
transitions:
  s : [p >= 1] : [p - 1] & [q + 1] : 1;
  i : [q >= 1] : [q - 1] & [p + 1] : ImmediateFiring(1);
})",
                         2}};
  for (const Case& c : cases) {
    ChainKit kit(c.andl);
    auto chain = kit.chain();
    std::vector<kelvor::ctmc::SubCTMCDescription> seen;
    // The blocks are copied out of the callback so that their order and contents can be checked
    // after the call returns.
    kelvor::ctmc::printRateMatrix(*chain, [&](const auto& block) { seen.push_back(block); });
    ASSERT_EQ(seen.size(), c.blocks);
    EXPECT_TRUE(vesk::idd::equal(seen[0].states, chain->getTangibleStates()));
    EXPECT_EQ(listOf(seen[0].transitions), listOf(chain->getStochasticTransitions()));
    EXPECT_TRUE(vesk::idd::empty(seen[0].excludedStates));
    if (c.blocks == 2) {
      EXPECT_TRUE(vesk::idd::equal(seen[1].states, chain->getVanishingStates()));
      EXPECT_EQ(listOf(seen[1].transitions), listOf(chain->getImmediateTransitions()));
    }
  }
}

// Six states on two threads make blocks of three. Rows 0 to 2 have four entries inside their own
// block and one, from 2 to 3, outside; rows 3 to 5 mirror this. The local elements are the
// diagonal blocks, 4 + 4 = 8, and 8 of the 10 passed in is 0.80.
TEST(RatePrinters, BlockStructureForTwoThreads) {
  ChainKit kit(kQueue);
  auto chain = kit.chain();
  testing::internal::CaptureStdout();
  kelvor::ctmc::printNumberOfElementsInPartition(*chain, 2, 2 * kK, [](const auto& block) {
    const unsigned long n = std::stoul(vesk::idd::getStateNr(block.states).toString(false));
    for (unsigned long i = 0; i < n; ++i) {
      Entries entries;
      if (i + 1 < n) entries.push_back({i + 1, kLambda});
      if (i > 0) entries.push_back({i - 1, kMu});
      deliver<Partition>(i, entries);
    }
  });
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "---------The rate matrix------------\n"
            "Blocks: 2 BlockSize : 3\\[ \\mathbf{R} = \\left( \\begin{array}{c|c|}"
            "4  & 1 \\\\\n"
            "1  & 4 \\\\\n"
            "local elements: 8 [0.80]\n");
}

}  // namespace
