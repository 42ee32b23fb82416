/*
 * Checks how the rows of a chain's rate matrix turn into printed lines, a transition file and
 * counts per block. Entries are first gathered in a static row table, which a sink then empties
 * when the row is finished. The first tests feed that table by hand, and the last ones let the
 * chain's own jobs fill it at each cache level. The results are compared with literal text, with
 * rows computed by explicit firing, or with the steady state of a queue solved from the file that
 * was read back. Sinks and caches keep static state, so tests set or clear it around their runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/ctmc/ChainNets.h"
#include "analyser/ctmc/engine/BasicMRMCExport.h"
#include "analyser/ctmc/engine/BasicPrint.h"
#include "analyser/ctmc/engine/BasicPrintNumberElementsOfPartition.h"
#include "analyser/ctmc/engine/ChainRowReplay.h"
#include "analyser/ctmc/engine/ModelOperations.h"
#include "analyser/ctmc/export/MRMCExport.h"
#include "analyser/ctmc/export/RatePrinters.h"
#include "analyser/policy/MultArg.h"
#include "analyser/sidd/CacheEntry.h"
#include "analyser/sidd/ExtractionLINE.h"
#include "analyser/sidd/SINode.h"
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

// Copies the list into a vector that can be compared and used in a range loop. The values serve
// later as indices into the net's transitions.
std::vector<uint32_t> listOf(const vesk::ulist::UList& l) {
  std::vector<uint32_t> v;
  for (auto it = l.begin(); !it.atEnd(); ++it) v.push_back(*it);
  return v;
}

// One row as a row-collecting pass delivers it: its entries collected one
// by one, then the finished row handed to the sink.
template <class Sink>
void deliver(unsigned long row, const Entries& entries) {
  // The sink's interface asks for an argument object and a value, but the row's data reaches it
  // through the static table, so default ones will do here.
  Arg arg;
  double value = 0;
  for (const auto& [column, rate] : entries) CollectRow<unsigned long>::collect(row, column, rate);
  // The sink has to drain the table as well as write it; entries left behind would be added to the
  // next row.
  Sink::setValue(arg, row, value, 0);
  EXPECT_TRUE(CollectRow<unsigned long>::getRow().empty()) << "the row table must be empty between rows";
}

// Column 2 arrives twice with column 1 between, so the line must both sum (0.5 + 0.25 = 0.75) and
// sort. A row without entries still gives a line end, and the last row uses indices beyond 32
// bits.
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

TEST(RowSinks, MrmcLinesNumberStatesFromOneAndReadBackExactly) {
  // The text stream and the line counter are static, so lines from an earlier user would otherwise
  // be counted and read back here.
  kelvor::ctmc::MRMCLines::reset();
  deliver<Mrmc>(3, {{7, 0.1}, {0, 1.0 / 3}, {7, 0.2}});
  deliver<Mrmc>(4, {});
  // The row index is 2^32, so adding one for the file's numbering gives 4294967297, which a 32-bit
  // number could not hold.
  deliver<Mrmc>(4294967296ul, {{1, 1e-300}});
  EXPECT_EQ(kelvor::ctmc::MRMCLines::lines(), 3u);
  std::istringstream in(Mrmc::getStream().str());
  struct Line {
    unsigned long from, to;
    double rate;
  };
  // Row 3 becomes state 4 and its columns 0 and 7 become 1 and 8. The sum is spelled 0.1 + 0.2
  // because the comparison is exact and that double differs from 0.3. Row 4 has no entries and so
  // no line, which leaves three.
  const std::vector<Line> expected{{4, 1, 1.0 / 3}, {4, 8, 0.1 + 0.2}, {4294967297ul, 2, 1e-300}};
  for (const Line& want : expected) {
    Line got{};
    ASSERT_TRUE(in >> got.from >> got.to >> got.rate);
    EXPECT_EQ(got.from, want.from);
    EXPECT_EQ(got.to, want.to);
    EXPECT_EQ(got.rate, want.rate) << "rates must survive the text";
  }
  // One more word in the stream would mean that the empty row, or anything else, had left text.
  std::string rest;
  EXPECT_FALSE(in >> rest);
  kelvor::ctmc::MRMCLines::reset();
}

TEST(RowSinks, PartitionCountsEntriesPerBlockPair) {
  // Five rows in blocks of three: rows 0-2 and 3-4.
  Partition::blockSize() = 3;
  // The total of five rows lets the second block, with just two rows, be closed and printed after
  // row 4, where a full block of three is never reached.
  Partition::blockRows() = 5;
  Partition::currentRows() = 0;
  Partition::currentElements() = 0;
  // Each column block starts with a count of zero. Rows 0 to 2 reach columns 1 and 0 in block 0
  // and column 3 in block 1, hence 2 and 1; rows 3 and 4 reach columns 0 and 2 in block 0 and 4
  // and 3 in block 1, hence 2 and 2.
  Partition::blocks() = {{0, 0}, {1, 0}};
  testing::internal::CaptureStdout();
  deliver<Partition>(0, {{1, 1}, {3, 1}});
  deliver<Partition>(1, {{0, 1}});
  deliver<Partition>(2, {});
  deliver<Partition>(3, {{4, 1}, {0, 1}, {2, 1}});
  deliver<Partition>(4, {{3, 1}});
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "2  & 1 \\\\\n"
            "2  & 2 \\\\\n");
  // This counts the entries whose column lies in the block of their own row: columns 1 and 0 in
  // the first block, 4 and 3 in the second. The three entries that cross blocks are left out.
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
// These repeat the numbers written in the net text above and must change together with it, since
// the replay and the closed form use them.
constexpr unsigned kK = 5;
constexpr double kLambda = 1.5;
constexpr double kMu = 2;

// The generator rows of the queue, as the row-collecting job would hand
// them over; with one place the index of a state is its token count.
void replayQueue(const kelvor::ctmc::SubCTMCDescription& block) {
  // The state count is a big number, so it goes through its decimal text to become a plain
  // integer.
  const unsigned long n = std::stoul(vesk::idd::getStateNr(block.states).toString(false));
  for (unsigned long i = 0; i < n; ++i) {
    Entries entries;
    // The first state has no service and the last no arrival, so six states give 5 + 5 = 10
    // entries.
    if (i + 1 < n) entries.push_back({i + 1, kLambda});
    if (i > 0) entries.push_back({i - 1, kMu});
    deliver<Mrmc>(i, entries);
  }
}

// Expects a square matrix with at least one state, and a chain with a single steady state, as
// otherwise the equations have no unique solution.
std::vector<double> steadyState(const std::vector<std::vector<double>>& rates) {
  // pi Q = 0 with the last equation replaced by sum(pi) = 1, dense.
  const size_t n = rates.size();
  std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0));
  for (size_t i = 0; i < n; ++i) {
    double exit = 0;
    for (size_t j = 0; j < n; ++j)
      if (j != i) {
        // The indices are swapped because pi multiplies Q from the left: equation j collects what
        // flows into state j from each i. The diagonal is skipped, since a self-loop cancels out
        // of the balance.
        a[j][i] += rates[i][j];
        exit += rates[i][j];
      }
    a[i][i] -= exit;
  }
  // The balance equations sum to zero, so one of them is redundant and can make way for the
  // normalisation. The loop runs through column n to set the right-hand side to 1 too.
  for (size_t j = 0; j <= n; ++j) a[n - 1][j] = 1;
  return kelvor::test::solveAugmented(std::move(a));
}

// A transition file: its two counts and the rate matrix of its lines,
// which must number states 1 to N, come in non-decreasing rows, and name
// each target of a row once, in ascending order.
struct Tra {
  unsigned long states = 0, transitions = 0, lines = 0;
  std::vector<std::vector<double>> rates;
};

// Returns void and fills a parameter because the fatal assertions need a void function. They end
// just this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE before they use the result.
void readTra(const std::string& file, Tra& tra) {
  std::ifstream in(file);
  std::string word;
  ASSERT_TRUE(in >> word >> tra.states) << "no STATES line";
  EXPECT_EQ(word, "STATES");
  ASSERT_TRUE(in >> word >> tra.transitions);
  EXPECT_EQ(word, "TRANSITIONS");
  tra.rates.assign(tra.states, std::vector<double>(tra.states, 0));
  // States start at 1, so the zeros stand for no previous line and the first entry passes both
  // order checks.
  unsigned long from = 0, to = 0, lastFrom = 0, lastTo = 0;
  double rate = 0;
  while (in >> from >> to >> rate) {
    ASSERT_GE(from, 1u);
    ASSERT_LE(from, tra.states);
    ASSERT_GE(to, 1u);
    ASSERT_LE(to, tra.states);
    EXPECT_GE(from, lastFrom) << "rows in traversal order";
    if (from == lastFrom) {
      EXPECT_GT(to, lastTo) << "targets ascending, each once";
    }
    lastFrom = from;
    lastTo = to;
    tra.rates[from - 1][to - 1] += rate;
    ++tra.lines;
  }
  // The loop ends on any failed read, so this tells the end of the file from a malformed line that
  // stopped the reading early.
  EXPECT_TRUE(in.eof()) << "a line that is no entry";
  EXPECT_EQ(tra.lines, tra.transitions) << "the count names the lines that follow";
}

// With rho = 0.75 and K = 5 the closed form gives the empty queue 0.25 / (1 - 0.75^6), about
// 0.304. A wrong rate, a swapped source and target or a shifted state number would move the solved
// values away from it.
TEST(MRMCExport, QueueFileMeetsTheClosedForm) {
  ChainKit kit(kQueue);
  auto chain = kit.chain();
  const std::string base = kit.dir.file("queue");
  kelvor::ctmc::MRMCExport(base, chain.get(), replayQueue).doExport();
  Tra tra;
  ASSERT_NO_FATAL_FAILURE(readTra(base + ".tra", tra));
  ASSERT_EQ(tra.states, kK + 1);
  EXPECT_EQ(tra.transitions, 2 * kK);
  const std::vector<double> pi = steadyState(tra.rates);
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
  // Shows that the refusal comes before any row is asked for, not just before the file is written.
  bool replayed = false;
  testing::internal::CaptureStderr();
  kelvor::ctmc::MRMCExport(base, chain.get(), [&](const auto&) { replayed = true; }).doExport();
  EXPECT_NE(
      testing::internal::GetCapturedStderr().find("Export to MRMC not possible because of immediate transitions!\n"),
      std::string::npos);
  EXPECT_FALSE(replayed);
  EXPECT_FALSE(std::ifstream(base + ".tra").good());
}

TEST(MRMCExportDeathTest, AFileThatCannotBeOpenedEndsTheRun) {
  // The exit happens in a child process; this style starts the test program afresh for it instead
  // of going on from a fork of the running one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ChainKit kit(kQueue);
  auto chain = kit.chain();
  // The directory in this path is not created, so opening the file for writing fails.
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
    // The callback just records each block it is given, so the order and content of the blocks are
    // checked without computing a row.
    kelvor::ctmc::printRateMatrix(*chain, [&](const auto& block) { seen.push_back(block); });
    // Has to be fatal, as the checks below index into the list.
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

TEST(RatePrinters, BlockStructureForTwoThreads) {
  ChainKit kit(kQueue);
  auto chain = kit.chain();
  testing::internal::CaptureStdout();
  // Six states over two threads make blocks of three. Rows 0 to 2 have four entries inside their
  // block and one to state 3, and rows 3 to 5 mirror that. The local entries are 4 + 4 = 8, and
  // the last number passed in, 10, is what they are divided by for 0.80.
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

// --- the sinks fed by the chain's own row-collecting jobs ---

// The printed line of every row, in ascending rows, for the vanishing or
// the tangible sources under the given transitions, summed per target by
// the explicit firing rule; a row without entries is an empty line.
std::vector<std::string> expectedLines(ChainKit& kit, FiniteCTMCModel& chain, const std::vector<Marking>& states,
                                       bool vanishing, const vesk::ulist::UList& transitions) {
  // The position in the list is the state's number, so the markings must come in the chain's index
  // order. Rows keep these numbers even when the other kind of state is skipped.
  std::map<Marking, uint64_t> index;
  for (uint64_t i = 0; i < states.size(); ++i) index[states[i]] = i;
  std::vector<std::string> lines;
  for (uint64_t r = 0; r < states.size(); ++r) {
    if (kit.vanishing(states[r]) != vanishing) continue;
    std::map<uint64_t, double> row;
    for (uint32_t t : listOf(transitions)) {
      if (!kit.enabled(kit.trans()[t], states[r])) continue;
      const auto c = index.find(kit.fire(kit.trans()[t], states[r]));
      // Adds up, because several transitions can lead to one target: in the twin net with idle =
      // 2, fast gives 1.25 * 2 and slow 0.5, which must print as one entry of 3.000000.
      if (c != index.end()) row[c->second] += rateIn(chain, t, states[r]);
    }
    std::string line;
    char entry[96];
    for (const auto& [c, rate] : row) {
      std::snprintf(entry, sizeof entry, "[%lu][%lu] = %f ", static_cast<unsigned long>(r),
                    static_cast<unsigned long>(c), rate);
      line += entry;
    }
    lines.push_back(line);
  }
  return lines;
}

// Standard output without the placeholder vectors' allocation lines.
std::vector<std::string> printedLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) {
    // Searching backwards from position 0 matches at the start of the line only. Empty lines are
    // kept, since they stand for rows without entries.
    if (l.rfind("allocate computation vector", 0) == 0 || l.rfind("release vector of", 0) == 0) continue;
    lines.push_back(l);
  }
  return lines;
}

class ChainJobs : public testing::Test {
 protected:
  // The setting is static and outlives a test, so each test starts from the same value; the lookup
  // table is likewise shared and is cleared afterwards.
  void SetUp() override { kelvor::sidd::SINode_<unsigned long>::maximalRowsInNode = 0; }
  void TearDown() override { kelvor::sidd::CacheEntry_<unsigned long>::clearLookUpTable(); }
  // Every job built its caches and dropped them again.
  static void expectNothingLeft(const std::string& what) {
    // Runs after each job, so that caches or row entries that stayed behind are reported with the
    // net and layer that left them, not by a later run.
    EXPECT_EQ(kelvor::sidd::ExtractionLINE::getInstance().rowBuckets, nullptr) << what;
    EXPECT_EQ(kelvor::sidd::CacheEntry_<unsigned long>::referencesToCD1(), 0u) << what;
    EXPECT_TRUE(CollectRow<unsigned long>::getRow().empty()) << what;
  }
};

struct Net {
  const char* name;
  const char* andl;
};

const Net kNets[] = {
    // Two transitions from one state to the same target.
    {"twin", R"(spn [twin] {
places: idle = 2; busy = 0;
transitions:
  fast : [idle >= 1] : [idle - 1] & [busy + 1] : 1.25 * idle;
  slow : [idle >= 1] : [idle - 1] & [busy + 1] : 0.5;
  done : [busy >= 1] : [busy - 1] & [idle + 1] : 2;
})"},
    // Vanishing rows under the weights of the immediate transitions.
    {"gspn", kGspn},
    {"read_inhibitor", kReadInhibitor},
};

TEST_F(ChainJobs, RateMatrixRowsMatchTheExplicitChainAtEveryCacheLevel) {
  for (const Net& net : kNets) {
    ChainKit kit(net.andl);
    const uint32_t places = kit.net.net->getPlaces().size();
    // Both ends are included, from layer 0 up to the number of places. The chain and the expected
    // rows are built anew for each layer, while the printed matrix must be the same rows in the
    // same order.
    for (uint32_t layer = 0; layer <= places; ++layer) {
      auto chain = kit.chain(layer);
      const std::vector<Marking> states = markingsByIndex(*chain);
      std::vector<std::string> want = expectedLines(kit, *chain, states, false, chain->getStochasticTransitions());
      // The vanishing rows go after all tangible ones, as the matrix is printed block by block and
      // not by state number throughout.
      if (chain->hasTimelessOrTimed()) {
        for (const std::string& l : expectedLines(kit, *chain, states, true, chain->getImmediateTransitions()))
          want.push_back(l);
      }
      // Keeps the comparison from passing on empty or trivial lists.
      ASSERT_GT(want.size(), 1u) << net.name;
      testing::internal::CaptureStdout();
      kelvor::ctmc::printRateMatrix(*chain, kelvor::ctmc::chainRowReplay<kelvor::ctmc::C04>(*chain));
      // Whatever rows the line walk finishes at this cache level.
      const std::vector<std::string> got = printedLines(testing::internal::GetCapturedStdout());
      const std::string what = std::string(net.name) + " layer " + std::to_string(layer);
      EXPECT_EQ(got, want) << what;
      expectNothingLeft(what);
    }
  }
}

TEST_F(ChainJobs, BlockStructureOfTheQueueForTwoThreads) {
  // M/M/1/4: five states in blocks of three, one neighbour each way.
  ChainKit kit(R"(spn [mm1k] {
places: queue = 0;
transitions:
  arrive : [queue < 4] : [queue + 1] : 1.5;
  serve : [queue >= 1] : [queue - 1] : 2;
})");
  auto chain = kit.chain();
  const uint64_t transitions = std::stoull(kelvor::ctmc::getNrStateTransitions(*chain).toString(false));
  // Four arrivals and four services. The count is also the divisor of the last output line, so it
  // is settled before the output is compared.
  ASSERT_EQ(transitions, 8u);
  testing::internal::CaptureStdout();
  // Rows 0 to 2 hold four entries within their block and one to state 3; row 3 goes to 2 and 4,
  // and row 4 to 3, hence 1 and 2. Local are 4 + 2 = 6 of 8, which is 0.75. The output is compared
  // unfiltered here, so the vectors' allocation lines belong to the expected text.
  kelvor::ctmc::printNumberOfElementsInPartition(*chain, 2, transitions,
                                                 kelvor::ctmc::chainRowReplay<kelvor::ctmc::C03>(*chain));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "---------The rate matrix------------\n"
            "Blocks: 2 BlockSize : 3\\[ \\mathbf{R} = \\left( \\begin{array}{c|c|}"
            "allocate computation vector of size 0.01 KB\n"
            "allocate computation vector of size 0.01 KB\n"
            "allocate computation vector of size 0.01 KB\n"
            "allocate computation vector of size 0.01 KB\n"
            "4  & 1 \\\\\n"
            "1  & 2 \\\\\n"
            "release vector of  size 0.01 KB\n"
            "release vector of  size 0.01 KB\n"
            "release vector of  size 0.01 KB\n"
            "release vector of  size 0.01 KB\n"
            "local elements: 6 [0.75]\n");
  expectNothingLeft("block structure");
}

// The queue of the end-to-end fixtures, K = 4, arrivals 1.5, service 2.
TEST_F(ChainJobs, MrmcFileOfTheFixtureQueueMeetsTheClosedFormAtEveryCacheLevel) {
  const char* source = std::getenv("KELVOR_SOURCE_DIR");
  // Must stop the test on null, because the path below is built from this pointer.
  ASSERT_NE(source, nullptr);
  ChainKit kit(readFile(std::string(source) + "/tests/e2e/fixtures/mm1k.andl"));
  constexpr unsigned K = 4;
  const double rho = 1.5 / 2;
  for (uint32_t layer = 0; layer <= kit.net.net->getPlaces().size(); ++layer) {
    auto chain = kit.chain(layer);
    const std::vector<Marking> states = markingsByIndex(*chain);
    // A file name per layer keeps a run that wrote nothing from passing on the file of the layer
    // before.
    const std::string base = kit.dir.file("queue" + std::to_string(layer));
    testing::internal::CaptureStdout();
    kelvor::ctmc::MRMCExport(base, chain.get(), kelvor::ctmc::chainRowReplay<kelvor::ctmc::C06>(*chain)).doExport();
    testing::internal::GetCapturedStdout();
    expectNothingLeft("layer " + std::to_string(layer));
    Tra tra;
    ASSERT_NO_FATAL_FAILURE(readTra(base + ".tra", tra));
    ASSERT_EQ(tra.states, K + 1);
    ASSERT_EQ(states.size(), K + 1);
    EXPECT_EQ(tra.transitions, 2 * K);
    const std::vector<double> pi = steadyState(tra.rates);
    for (uint64_t i = 0; i <= K; ++i) {
      // The customer count is read from the marking, so the check does not assume that a state's
      // index equals its token count.
      const unsigned n = states[i][0];
      EXPECT_NEAR(pi[i], std::pow(rho, n) * (1 - rho) / (1 - std::pow(rho, K + 1)), 1e-9)
          << "layer " << layer << ", " << n << " customers";
    }
  }
}

}  // namespace
