// The in-place Gauss-Seidel sweeps (C17, C18) as real multiplication jobs
// over the chain's transition caches, against a Gauss-Seidel sweep over the
// explicit chain, and without allocation per row or pair.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "analyser/ctmc/ChainNets.h"
#include "analyser/ctmc/engine/ChainCaches.h"
#include "analyser/ctmc/engine/Configurations.h"
#include "analyser/ctmc/engine/Multiplication.h"
#include "analyser/sidd/CacheEntry.h"
#include "analyser/sidd/RowChange.h"
#include "analyser/sidd/SINode.h"

// Every allocation of this test binary passes here; only those made while
// a test counts are counted.
namespace {
std::atomic<bool> counting{false};
std::atomic<uint64_t> allocations{0};
}  // namespace

// The replaced pairs use malloc and free; inlined, the compiler takes them
// for mismatched ones.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
// The vectors allocate without exceptions: those must pair with the free
// below too.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return operator new(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t& tag) noexcept { return operator new(n, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

using namespace kelvor::test;
using namespace kelvor::ctmc;

namespace {

// Rates read places above and below every cache level; every state has a
// successor and a predecessor, and the chain is closed under backward
// firing.
const char* const kNets[] = {
    R"(spn [ring] {
places: p0 = 2; p1 = 0; p2 = 2; p3 = 0;
transitions:
  a : [p0 >= 1] : [p0 - 1] & [p1 + 1] : 1 + p2 + p3;
  b : [p1 >= 1] : [p1 - 1] & [p0 + 1] : 0.5 * p1 + 0.25;
  c : [p2 >= 1] : [p2 - 1] & [p3 + 1] : 0.75 + p0;
  d : [p3 >= 1] : [p3 - 1] & [p2 + 1] : 1.5 * p3;
})",
    R"(spn [flow] {
places: x = 2; y = 0; z = 0;
transitions:
  xy : [x >= 1] : [x - 1] & [y + 1] : 1 + z;
  yz : [y >= 1] : [y - 1] & [z + 1] : 0.5 * y;
  zx : [z >= 1] : [z - 1] & [x + 1] : 0.75 + x;
  yx : [y >= 1] : [y - 1] & [x + 1] : 0.25 * y + z;
})",
};

using Entry = RateEntry;

std::vector<Entry> explicitEntries(ChainKit& kit, FiniteCTMCModel& chain) {
  return rateEntries(kit, chain, markingsByIndex(chain));
}

// One Gauss-Seidel sweep written out: the rows in the given order, each
// from the current values of its columns. Backward: a row's columns are its
// predecessors (MV, x := s d when s > 0); forward: its successors (MVE,
// x := b + s with the factor e of the row).
bool referenceSweep(bool backward, const std::vector<uint64_t>& order, const std::vector<Entry>& entries,
                    std::vector<double>& x, const std::vector<double>& d, const std::vector<double>& b,
                    const std::vector<double>& e) {
  bool changed = false;
  for (uint64_t r : order) {
    double s = 0;
    for (const Entry& en : entries) {
      if (backward && en.col == r) s += en.rate * x[en.row];
      if (!backward && en.row == r) s += x[en.col] * en.rate * e[r];
    }
    const double old = x[r];
    if (!backward) {
      x[r] = b[r] + s;
    } else if (s > 0) {
      x[r] = s * d[r];
    }
    if (kelvor::sidd::rowChanged(old, x[r])) changed = true;
  }
  return changed;
}

class GaussSeidel : public testing::Test {
 protected:
  void SetUp() override { kelvor::sidd::SINode_<unsigned long>::maximalRowsInNode = 0; }
  void TearDown() override {
    MVE::diag = nullptr;
    EXPECT_EQ(kelvor::sidd::CacheEntry_<unsigned long>::referencesToCD1(), 0u);
    kelvor::sidd::CacheEntry_<unsigned long>::clearLookUpTable();
  }
};

// The vectors of one run; y shares x's storage.
struct Vectors {
  Vectors(const std::vector<double>& x0, const std::vector<double>& d0, const std::vector<double>& b0,
          const std::vector<double>& e0)
      : x(vectorOf(x0)), y(x, true), d(vectorOf(d0)), b(vectorOf(b0)), e(vectorOf(e0)) {}
  ProbVector x, y, d, b, e;
};

ChainArg argumentFor(FiniteCTMCModel& chain, Vectors& v) {
  ChainArg arg;
  arg.x = &v.x;
  arg.y = &v.y;
  arg.b = &v.b;
  arg.diag = &v.d;
  arg.model = &chain;
  arg.cacheLevel = chain.getCacheLevel();
  MVE::diag = &v.e;
  return arg;
}

SubCTMCDescription stochasticBlock(const FiniteCTMCModel& chain) {
  return SubCTMCDescription(chain.getReachableStates(), vesk::idd::Idd(), chain.getStochasticTransitions());
}

// Blocks of rows, swept one after the other by their own jobs; no blocks:
// one block of every state.
template <class A>
void checkSweeps(ChainKit& kit, FiniteCTMCModel& chain, const std::string& what, std::mt19937& rng,
                 std::vector<std::vector<uint64_t>> blocks = {}) {
  constexpr bool backward = std::is_same_v<typename A::Firing, BWDFiring>;
  const std::vector<Entry> entries = explicitEntries(kit, chain);
  const std::vector<Marking> states = markingsByIndex(chain);
  const uint64_t n = states.size();
  if (blocks.empty()) {
    blocks.emplace_back();
    for (uint64_t i = 0; i < n; ++i) blocks.back().push_back(i);
  }
  std::vector<uint64_t> order;
  for (const auto& rows : blocks) order.insert(order.end(), rows.begin(), rows.end());
  std::uniform_real_distribution<double> u(0.1, 2.0);
  std::vector<double> x(n), d(n), b(n), e(n);
  for (auto* v : {&x, &d, &b, &e})
    for (double& z : *v) z = u(rng);
  Vectors v(x, d, b, e);
  ChainArg arg = argumentFor(chain, v);
  // Caches of earlier blocks stay while later ones are built; the last job
  // drops them all.
  std::vector<std::unique_ptr<Multiplication<A, ChainArg>>> jobs;
  for (size_t k = 0; k < blocks.size(); ++k) {
    States s;
    for (uint64_t r : blocks[k]) s.insert(states[r]);
    const SubCTMCDescription block(kit.dd(s), vesk::idd::Idd(), chain.getStochasticTransitions());
    jobs.push_back(std::make_unique<Multiplication<A, ChainArg>>(arg, block, true, k + 1 == blocks.size()));
  }
  for (int sweep = 0; sweep < 3; ++sweep) {
    const bool changed = referenceSweep(backward, order, entries, x, d, b, e);
    bool converged = true;
    for (auto& job : jobs) {
      performOnce(*job);
      converged = converged && job->steadyStateFound();
    }
    EXPECT_EQ(converged, !changed) << what << " sweep " << sweep;
    for (uint64_t i = 0; i < n; ++i)
      ASSERT_LE(std::fabs(v.x[i] - x[i]), 1e-12 * std::fabs(x[i])) << what << " sweep " << sweep << " row " << i;
  }
  while (!jobs.empty()) jobs.erase(jobs.begin());
}

// Every row is finished in index order from the current x: the sweep equals
// the explicit one up to the order of summation, at every cache level.
TEST_F(GaussSeidel, SweepsEqualTheExplicitGaussSeidelSweepAtEveryCacheLevel) {
  std::mt19937 rng(11);
  for (const char* net : kNets) {
    ChainKit kit(net);
    const std::string name = std::string(net).substr(5, 4);
    const uint32_t places = kit.net.net->getPlaces().size();
    for (uint32_t layer = 0; layer <= places; ++layer) {
      for (bool atOnce : {false, true}) {
        kit.options.cacheAtOnce.setValue(atOnce);
        auto chain = kit.chain(layer);
        const std::string what = name + " layer " + std::to_string(layer) + (atOnce ? " at once" : "") + " level " +
                                 std::to_string(chain->getCacheLevel());
        checkSweeps<C17>(kit, *chain, what + " C17", rng);
        checkSweeps<C18>(kit, *chain, what + " C18", rng);
        // Interleaved blocks: a homogeneous row outside its node's block
        // has no inflow there and keeps its value.
        std::vector<std::vector<uint64_t>> evenOdd(2);
        for (uint64_t i = 0; i < chain->getStateIndex().getStateNr(); ++i) evenOdd[i % 2].push_back(i);
        checkSweeps<C17>(kit, *chain, what + " C17 even, odd", rng, evenOdd);
      }
    }
  }
}

// Allocations of one perform after the first, which may take iterators for
// the runs; the later ones must find them on the runs' free lists.
template <class A>
uint64_t allocationsPerSweep(FiniteCTMCModel& chain, Vectors& v) {
  ChainArg arg = argumentFor(chain, v);
  Multiplication<A, ChainArg> job(arg, stochasticBlock(chain), true, true);
  performOnce(job);
  allocations = 0;
  counting = true;
  performOnce(job);
  performOnce(job);
  counting = false;
  return allocations.load() / 2;
}

// A sweep allocates nothing beyond what the plain product of the same walk
// does: no memory per row or pair, iterators reused.
TEST_F(GaussSeidel, SweepsAllocateNoMoreThanAPlainProduct) {
  for (const char* net : kNets) {
    ChainKit kit(net);
    auto chain = kit.chain();
    const uint64_t n = chain->getStateIndex().getStateNr();
    Vectors v(std::vector<double>(n, 1.0), std::vector<double>(n, 0.5), std::vector<double>(n, 0.25),
              std::vector<double>(n, 0.5));
    ProbVector y(n, true);
    y = 0.0;
    ChainArg plain = argumentFor(*chain, v);
    plain.y = &y;
    uint64_t plainCount = 0;
    {
      Multiplication<C09, ChainArg> job(plain, stochasticBlock(*chain), true, true);
      performOnce(job);
      allocations = 0;
      counting = true;
      performOnce(job);
      counting = false;
      plainCount = allocations.load();
    }
    EXPECT_LE(allocationsPerSweep<C17>(*chain, v), plainCount) << net;
    EXPECT_LE(allocationsPerSweep<C18>(*chain, v), plainCount) << net;
  }
}

using GaussSeidelDeathTest = GaussSeidel;

// A y of its own would leave the change test reading stale values.
TEST_F(GaussSeidelDeathTest, ASweepWhoseYDoesNotShareXEndsTheRun) {
  ChainKit kit(kNets[0]);
  auto chain = kit.chain();
  const uint64_t n = chain->getStateIndex().getStateNr();
  Vectors v(std::vector<double>(n, 1.0), std::vector<double>(n, 0.5), std::vector<double>(n, 0.25),
            std::vector<double>(n, 0.5));
  ProbVector own(n, true);
  own = 0.0;
  ChainArg arg = argumentFor(*chain, v);
  arg.y = &own;
  Multiplication<C18, ChainArg> job(arg, stochasticBlock(*chain), true, true);
  EXPECT_EXIT(performOnce(job), testing::ExitedWithCode(1), "needs y to share the storage of x");
}

}  // namespace
