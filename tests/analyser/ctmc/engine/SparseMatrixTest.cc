// The sparse matrices of the chain's blocks against an explicit oracle: the
// matrix the sparse export builds, its printout, blocks that are no index
// range, and the sparse jobs against the symbolic jobs of the same
// configuration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "analyser/ctmc/ChainNets.h"
#include "analyser/ctmc/engine/BasicSparseExport.h"
#include "analyser/ctmc/engine/Configurations.h"
#include "analyser/ctmc/engine/Multiplication.h"
#include "analyser/ctmc/engine/SparseMultiplication.h"
#include "analyser/ctmc/engine/SparseRepresentation.h"
#include "analyser/sidd/CacheEntry.h"
#include "analyser/sidd/SINode.h"

using namespace kelvor::test;
using namespace kelvor::ctmc;
using vesk::idd::Idd;

namespace {

// Rates that read other places, two transitions with the same effect
// (t1, t1b), a read arc, an inhibitor and a reset.
const Fixture kFixtures[] = {
    {"spread", R"(spn [spread] {
places: a = 1; b = 1; c = 0; d = 0;
transitions:
  t0 : [a >= 1] : [a - 1] & [c + 1] : 1 + b + 2 * d;
  t1 : [c >= 1] : [c - 1] & [a + 1] : 0.5 + a + c;
  t1b : [c >= 1] : [c - 1] & [a + 1] : 0.25;
  t2 : [d < 2] : [d + 1] : 0.3 * (a + 1);
  t3 : [d >= 1] : [d - 1] : 0.7 * d + b;
  t4 : [b >= 1] & [d >= 1] : [b - 1] : 1.1;
  t5 : [b < 1] : [b + 1] : 0.4 * c + 0.1;
})",
     true},
    {"read_inhibitor", kReadInhibitor, true},
    {"reset", kReset, true},
};

// M/M/1/2: states queue = 0, 1, 2.
const char* const kQueue = R"(spn [mm12] {
places: queue = 0;
transitions:
  arrive : [queue < 2] : [queue + 1] : 1.5;
  serve : [queue >= 1] : [queue - 1] : 2;
})";

using Dense = std::map<std::pair<uint64_t, uint64_t>, double>;

// The rate matrix of the stochastic transitions, summed per (source,
// target), from the markings alone.
class Oracle {
 public:
  Oracle(ChainKit& kit, FiniteCTMCModel& chain) : states(markingsByIndex(chain)) {
    for (const RateEntry& e : rateEntries(kit, chain, states)) {
      matrix[{e.row, e.col}] += e.rate;
      ++transitions;
    }
  }
  // Rows of the given states only, transposed for backward firing.
  Dense rowsOf(const std::vector<uint64_t>& rows, bool backward) const {
    Dense out;
    for (const auto& [at, rate] : matrix) {
      const uint64_t row = backward ? at.second : at.first;
      const uint64_t col = backward ? at.first : at.second;
      if (std::find(rows.begin(), rows.end(), row) != rows.end()) out[{row, col}] = rate;
    }
    return out;
  }

  std::vector<Marking> states;
  Dense matrix;
  uint64_t transitions = 0;
};

// The states of the given indices as a block of the stochastic transitions.
SubCTMCDescription blockOf(ChainKit& kit, FiniteCTMCModel& chain, const Oracle& oracle,
                           const std::vector<uint64_t>& rows) {
  States s;
  for (uint64_t r : rows) s.insert(oracle.states[r]);
  return SubCTMCDescription(kit.dd(s), Idd(), chain.getStochasticTransitions());
}

std::vector<uint64_t> allRows(const Oracle& o) {
  std::vector<uint64_t> r;
  for (uint64_t i = 0; i < o.states.size(); ++i) r.push_back(i);
  return r;
}
// Every other state from the second: first state index 1, gaps between.
std::vector<uint64_t> oddRows(const Oracle& o) {
  std::vector<uint64_t> r;
  for (uint64_t i = 1; i < o.states.size(); i += 2) r.push_back(i);
  return r;
}
std::vector<uint64_t> evenRows(const Oracle& o) {
  std::vector<uint64_t> r;
  for (uint64_t i = 0; i < o.states.size(); i += 2) r.push_back(i);
  return r;
}

SparseBlockMatrix build(FiniteCTMCModel& chain, const SubCTMCDescription& block, bool backward,
                        std::string* out = nullptr) {
  SparseBlockMatrix m;
  testing::internal::CaptureStdout();
  createSparseRepresentation(chain, block, m, backward);
  const std::string text = testing::internal::GetCapturedStdout();
  if (out != nullptr) *out = text;
  return m;
}

// The matrix as (state, column) -> value, checking the layout invariants.
Dense denseOf(const SparseBlockMatrix& m, const std::string& what) {
  Dense out;
  EXPECT_EQ(m.starts()[0], 0u) << what;
  EXPECT_LE(m.entries(), m.capacity()) << what;
  for (uint64_t i = 0; i < m.rows(); ++i) {
    EXPECT_LE(m.starts()[i], m.starts()[i + 1]) << what;
    for (uint64_t k = m.starts()[i]; k < m.starts()[i + 1]; ++k) {
      if (k > m.starts()[i]) {
        EXPECT_LT(m.columns()[k - 1], m.columns()[k]) << what << " row " << i;
      }
      out[{m.firstRow() + i, m.columns()[k]}] = m.values()[k];
    }
  }
  return out;
}

void expectSame(const Dense& got, const Dense& want, const std::string& what) {
  EXPECT_EQ(got.size(), want.size()) << what;
  for (const auto& [at, rate] : want) {
    const auto g = got.find(at);
    if (g == got.end()) {
      ADD_FAILURE() << what << ": missing [" << at.first << "][" << at.second << "]";
      continue;
    }
    EXPECT_NEAR(g->second, rate, 1e-12 * std::fabs(rate)) << what << " [" << at.first << "][" << at.second << "]";
  }
}

class SparseChain : public testing::Test {
 protected:
  void SetUp() override { kelvor::sidd::SINode_<unsigned long>::maximalRowsInNode = 0; }
  void TearDown() override {
    EXPECT_EQ(kelvor::sidd::CacheEntry_<unsigned long>::referencesToCD1(), 0u);
    kelvor::sidd::CacheEntry_<unsigned long>::clearLookUpTable();
  }
};

TEST_F(SparseChain, TheExportedMatrixIsTheExplicitRateMatrixOfTheBlock) {
  for (const Fixture& f : kFixtures) {
    ChainKit kit(f.andl);
    for (uint32_t layer : {0u, 1u, static_cast<uint32_t>(kit.net.net->getPlaces().size())}) {
      auto chain = kit.chain(layer);
      const Oracle oracle(kit, *chain);
      ASSERT_FALSE(oracle.matrix.empty());
      for (bool backward : {false, true}) {
        if (backward && !f.backward) continue;
        for (const auto& rows : {allRows(oracle), oddRows(oracle)}) {
          const std::string what = std::string(f.name) + " layer " + std::to_string(layer) +
                                   (backward ? " backward" : " forward") + " rows from " + std::to_string(rows[0]);
          const SparseBlockMatrix m = build(*chain, blockOf(kit, *chain, oracle, rows), backward);
          EXPECT_EQ(m.firstRow(), rows.front()) << what;
          EXPECT_EQ(m.rows(), rows.back() - rows.front() + 1) << what;
          expectSame(denseOf(m, what), oracle.rowsOf(rows, backward), what);
          if (rows.size() == oracle.states.size()) {
            EXPECT_EQ(m.capacity(), oracle.transitions) << what;
          }
        }
      }
    }
  }
}

TEST_F(SparseChain, TheBuildPrintsTheSizesAndTheThreeArrays) {
  ChainKit kit(kQueue);
  auto chain = kit.chain();
  const Oracle oracle(kit, *chain);
  ASSERT_EQ(oracle.states, (std::vector<Marking>{{0}, {1}, {2}}));
  const SubCTMCDescription block = blockOf(kit, *chain, oracle, allRows(oracle));
  // Between the sizes and the arrays: the four one-entry placeholder
  // vectors of the export job.
  const auto golden = [](const std::string& sizes, const std::string& arrays) {
    std::string placeholders;
    for (int i = 0; i < 4; ++i) placeholders += "allocate computation vector of size 0.01 KB\n";
    for (int i = 0; i < 4; ++i) placeholders += "release vector of  size 0.01 KB\n";
    return "\n" + sizes + "\n" + placeholders + arrays + "\n\n Sparse matrix creation finished!\n\n ";
  };
  std::string out;
  build(*chain, block, false, &out);
  EXPECT_EQ(out, golden("3 : 4 offset 0", "0 1 3 \n1 0 2 1 \n1.5 2 1.5 2 \n"));
  build(*chain, block, true, &out);
  EXPECT_EQ(out, golden("3 : 4 offset 0", "0 1 3 \n1 0 2 1 \n2 1.5 2 1.5 \n"));
  // The block of the last two states only.
  build(*chain, blockOf(kit, *chain, oracle, {1, 2}), false, &out);
  EXPECT_EQ(out, golden("2 : 3 offset 1", "0 2 \n0 2 1 \n2 1.5 2 \n"));
  // States 0 and 2: the row of state 1 between them stays empty.
  build(*chain, blockOf(kit, *chain, oracle, {0, 2}), true, &out);
  EXPECT_EQ(out, golden("3 : 2 offset 0", "0 1 1 \n1 1 \n2 1.5 \n"));
}

TEST_F(SparseChain, ABlockOfNoStatesGivesOneStartAndProductsDoNothing) {
  ChainKit kit(kQueue);
  auto chain = kit.chain();
  const Idd all = chain->getReachableStates();
  std::string out;
  const SparseBlockMatrix m =
      build(*chain, SubCTMCDescription(all, all, chain->getStochasticTransitions()), true, &out);
  EXPECT_EQ(out, "\n0 : 0 offset 0\n\n\n\n\n\n Sparse matrix creation finished!\n\n ");
  EXPECT_EQ(m.rows(), 0u);
  EXPECT_EQ(m.starts()[0], 0u);
  ProbVector x(3, true), y(3, true), d(3, true);
  x = 1.0;
  y = 0.5;
  d = 1.0;
  SparseArg arg;
  arg.x = &x;
  arg.y = &y;
  arg.diag = &d;
  Multiplication<C09, SparseArg> product(arg, m);
  Multiplication<C17, SparseArg> sweep(arg, m);
  performOnce(product);
  performOnce(sweep);
  EXPECT_TRUE(sweep.steadyStateFound());
  for (uint64_t i = 0; i < 3; ++i) {
    EXPECT_EQ(x[i], 1.0);
    EXPECT_EQ(y[i], 0.5);
  }
}

// The vectors of one run; both jobs get equal copies.
struct Vectors {
  std::vector<double> x, y, b, d;
};

// The symbolic job of A over each block, then the sparse job of A over
// each block's matrix, on equal vectors: equal products and flags.
template <class A>
void compare(ChainKit& kit, FiniteCTMCModel& chain, const Oracle& oracle,
             const std::vector<std::vector<uint64_t>>& blocks, const Vectors& run, const std::string& what) {
  constexpr bool backward = std::is_same_v<typename A::Firing, BWDFiring>;
  ProbVector xs = vectorOf(run.x), ys = vectorOf(run.y), bs = vectorOf(run.b), ds = vectorOf(run.d);
  ProbVector xp = vectorOf(run.x), yp = vectorOf(run.y), bp = vectorOf(run.b), dp = vectorOf(run.d);
  std::vector<bool> symbolicFlags, sparseFlags;
  for (const auto& rows : blocks) {
    const SubCTMCDescription block = blockOf(kit, chain, oracle, rows);
    SparseBlockMatrix m = build(chain, block, backward);
    // The symbolic sweeps write x through y.
    ProbVector alias(xs, true);
    ChainArg chainArg;
    chainArg.x = &xs;
    chainArg.y = std::is_same_v<typename A::Extraction, ExtractionLINE> ? &alias : &ys;
    chainArg.b = &bs;
    chainArg.diag = &ds;
    chainArg.model = &chain;
    chainArg.cacheLevel = chain.getCacheLevel();
    MVE::diag = &ds;
    {
      Multiplication<A, ChainArg> job(chainArg, block, true, true);
      performOnce(job);
      symbolicFlags.push_back(job.steadyStateFound());
    }
    SparseArg sparseArg;
    sparseArg.x = &xp;
    sparseArg.y = &yp;
    sparseArg.b = &bp;
    sparseArg.diag = &dp;
    sparseArg.model = &m;
    MVE::diag = &dp;
    Multiplication<A, SparseArg> job(sparseArg, m);
    performOnce(job);
    if (std::is_same_v<typename A::Extraction, ExtractionLINE>) sparseFlags.push_back(job.steadyStateFound());
    MVE::diag = nullptr;
  }
  for (uint64_t i = 0; i < run.x.size(); ++i) {
    EXPECT_NEAR(xp[i], xs[i], 1e-12 * std::fabs(xs[i])) << what << " x " << i;
    EXPECT_NEAR(yp[i], ys[i], 1e-12 * std::fabs(ys[i])) << what << " y " << i;
  }
  if (std::is_same_v<typename A::Extraction, ExtractionLINE>) {
    EXPECT_EQ(sparseFlags, symbolicFlags) << what;
  }
}

// Whole-matrix products and the homogeneous sweep, over one block and over
// two interleaved blocks.
using Products = std::tuple<C02, C05, C19, C09, C16, C10, C11, C17>;

template <class... A>
void compareAll(std::tuple<A...>, ChainKit& kit, FiniteCTMCModel& chain, const Oracle& oracle, bool backwardAllowed,
                const std::vector<std::vector<uint64_t>>& blocks, const Vectors& run, const std::string& what) {
  (((std::is_same_v<typename A::Firing, BWDFiring> && !backwardAllowed)
        ? void()
        : compare<A>(kit, chain, oracle, blocks, run, what + " " + typeid(A).name())),
   ...);
}

TEST_F(SparseChain, SparseJobsMultiplyAsTheSymbolicJobs) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(0.1, 2.0);
  for (const Fixture& f : kFixtures) {
    ChainKit kit(f.andl);
    auto chain = kit.chain();
    const Oracle oracle(kit, *chain);
    const uint64_t n = oracle.states.size();
    Vectors run{std::vector<double>(n), std::vector<double>(n), std::vector<double>(n), std::vector<double>(n)};
    for (uint64_t i = 0; i < n; ++i) {
      run.x[i] = u(rng);
      run.y[i] = u(rng);
      run.b[i] = u(rng);
      run.d[i] = u(rng);
    }
    const std::string name(f.name);
    compareAll(Products(), kit, *chain, oracle, f.backward, {allRows(oracle)}, run, name + " one block");
    compareAll(Products(), kit, *chain, oracle, f.backward, {evenRows(oracle), oddRows(oracle)}, run,
               name + " two blocks");
    // The linear sweep over the whole chain. A state without successors
    // has no row: the sparse sweep leaves its value, the symbolic one
    // writes b there, so such states start at b.
    for (uint64_t i = 0; i < n; ++i)
      if (oracle.rowsOf({i}, false).empty()) run.x[i] = run.b[i];
    compare<C18>(kit, *chain, oracle, {allRows(oracle)}, run, name + " linear sweep");
  }
}

// Gauss-Seidel on the queue from x = (1, 0, 0): state 0 is reached from
// state 1 alone, which holds 0, so its row sum is 0 and x[0] stays 1.
TEST_F(SparseChain, AHomogeneousSweepKeepsRowsWithoutInflow) {
  ChainKit kit(kQueue);
  auto chain = kit.chain();
  const Oracle oracle(kit, *chain);
  const Vectors run{{1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0.5, 0.25, 0.5}};
  compare<C17>(kit, *chain, oracle, {allRows(oracle)}, run, "queue");
  const SparseBlockMatrix m = build(*chain, blockOf(kit, *chain, oracle, allRows(oracle)), true);
  ProbVector x = vectorOf(run.x), d = vectorOf(run.d);
  SparseArg arg;
  arg.x = &x;
  arg.diag = &d;
  Multiplication<C17, SparseArg> job(arg, m);
  performOnce(job);
  // x1 = 1.5 x0 d1, x2 = 1.5 x1 d2.
  EXPECT_EQ(x[0], 1.0);
  EXPECT_DOUBLE_EQ(x[1], 1.5 * 0.25);
  EXPECT_DOUBLE_EQ(x[2], 1.5 * 1.5 * 0.25 * 0.5);
  EXPECT_FALSE(job.steadyStateFound());
}

// Rows the matrix cannot hold are an error, never a write past its arrays.
TEST(SparseExport, RowsThatDoNotFitTheMatrixAreReported) {
  using Sink = BasicSparseExport<ChainArg, SparseBlockMatrix>;
  struct Case {
    const char* what;
    unsigned long row;
    std::map<unsigned long, double> entries;
  };
  const Case cases[] = {
      {"before the first row", 3, {{0, 1.0}}},
      {"past the last row", 6, {{0, 1.0}}},
      {"beyond the capacity", 5, {{0, 1.0}, {1, 1.0}}},
  };
  for (const Case& c : cases) {
    SparseBlockMatrix& m = SparseBlockMatrix::instance();
    m.init(4, 2, 2);
    CollectRow<unsigned long>::getRow() = {{7, 0.5}};
    ChainArg arg;
    Sink::setValue(arg, 4, 0.0, 0);
    CollectRow<unsigned long>::getRow() = c.entries;
    try {
      Sink::setValue(arg, c.row, 0.0, 0);
      ADD_FAILURE() << c.what;
    } catch (const vesk::exc::Exc& e) {
      EXPECT_NE(e.getMsg().find("sparse matrix: row " + std::to_string(c.row) + " does not fit"), std::string::npos)
          << c.what;
    }
    EXPECT_TRUE(CollectRow<unsigned long>::getRow().empty()) << c.what;
    EXPECT_LE(m.entries(), m.capacity()) << c.what;
  }
}

using SparseChainDeathTest = SparseChain;

TEST_F(SparseChainDeathTest, BlockAndMultiCopyConfigurationsRefuseTheSparseScheme) {
  SparseBlockMatrix m;
  ProbVector x(1, true), y(1, true);
  SparseArg arg;
  arg.x = &x;
  arg.y = &y;
  Multiplication<C14, SparseArg> block(arg, m);
  EXPECT_EXIT(performOnce(block), testing::ExitedWithCode(1),
              "^\nThe sparse matrix scheme does not support the chosen Multiplication Policy!\n$");
  Multiplication<C22, SparseArg> multi(arg, m);
  EXPECT_EXIT(performOnce(multi), testing::ExitedWithCode(1), "does not support the chosen Multiplication Policy");
  // The embedded product without its diagonal.
  Multiplication<C11, SparseArg> embedded(arg, m);
  EXPECT_EXIT(performOnce(embedded), testing::ExitedWithCode(1), "^sparse product without its vectors\n$");
}

}  // namespace
