// The chain's multiplication jobs and transition caches against an explicit
// oracle: one product of every whole-matrix configuration at every cache
// level, the transition counts, the cache owner and generation, the row
// information of the row-wise functors, the dumps and the exit rates.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "analyser/ctmc/ChainNets.h"
#include "analyser/ctmc/engine/ChainCaches.h"
#include "analyser/ctmc/engine/Configurations.h"
#include "analyser/ctmc/engine/GenericSolver.h"
#include "analyser/ctmc/engine/ModelOperations.h"
#include "analyser/ctmc/engine/Multiplication.h"
#include "analyser/sidd/CacheEntry.h"
#include "analyser/sidd/ExtractionLINE.h"
#include "analyser/sidd/SINode.h"
#include "common/exc/Interrupt.h"
#include "common/functions/repr/MassActionFunction.h"
#include "common/idd/Diff.h"

using namespace kelvor::test;
using namespace kelvor::ctmc;
using vesk::idd::Idd;

namespace {

// Rates read places above and below every cache level, places the
// transition does not touch among them; t2 and t3 change only the last
// place; e is never changed.
const Fixture kFixtures[] = {
    {"spread", R"(spn [spread] {
places: a = 1; b = 1; e = 2; c = 0; d = 0;
transitions:
  t0 : [a >= 1] : [a - 1] & [c + 1] : 1 + b + 2 * d;
  t1 : [c >= 1] : [c - 1] & [a + 1] : 0.5 + a + c;
  t2 : [d < 2] : [d + 1] : 0.3 * (a + e);
  t3 : [d >= 1] : [d - 1] : 0.7 * d + b;
  t4 : [b >= 1] & [d >= 1] : [b - 1] : 1.1;
  t5 : [b < 1] : [b + 1] : 0.4 * c + 0.1;
})",
     true},
    {"mass_action", R"(spn [rw] {
places: p = 3; q = 0; r = 1;
transitions:
  t1 : [p >= 1] : [p - 1] & [q + 1] : 1.5 * p;
  t2 : [q >= 1] : [q - 1] & [p + 1] : q * 0.5;
  t3 : [q >= 1] & [r >= 1] : [q - 1] & [r - 1] & [p + 1] : 2;
  t4 : [p >= 2] & [r < 2] : [p - 1] & [r + 1] : MassAction(0.25);
  t5 : [q >= 2] : [q - 2] & [r + 1] : MassAction(1.5);
})",
     true},
    {"read_inhibitor", kReadInhibitor, true},
    {"reset", kReset, true},
};

// The rate matrix of the chain's stochastic transitions, entry by entry.
class Oracle {
 public:
  // The entries' row and column numbers are state indices of this one chain, so an oracle serves
  // only the chain it was built from. The tests below build a new one whenever they make another
  // chain.
  Oracle(ChainKit& kit, FiniteCTMCModel& chain)
      : states(markingsByIndex(chain)), entries(rateEntries(kit, chain, states)) {}

  // y as the configuration's product would leave it, from y = 0.
  template <class A>
  std::vector<double> product(const std::vector<double>& x, const std::vector<double>& d) const {
    return entryProduct<A>(entries, x, d);
  }

  // Must stay declared before entries: members are initialised in declaration order, and the
  // initialiser of entries reads states.
  std::vector<Marking> states;
  std::vector<RateEntry> entries;
};

// The empty Idd is the set of excluded states, so nothing is left out even if the chain has
// absorbing states. Only the stochastic transitions go in, so a block made here never covers
// immediate ones.
SubCTMCDescription stochasticBlock(const FiniteCTMCModel& chain) {
  return SubCTMCDescription(chain.getReachableStates(), Idd(), chain.getStochasticTransitions());
}

// The argument holds bare addresses, so both vectors and the chain must outlive it. The cache
// level is read from the chain at this moment.
ChainArg argumentFor(FiniteCTMCModel& chain, ProbVector& x, ProbVector& y) {
  ChainArg arg;
  arg.x = &x;
  arg.y = &y;
  arg.model = &chain;
  arg.cacheLevel = chain.getCacheLevel();
  return arg;
}

// One built, performed and released job over the block.
template <class A>
void runJob(FiniteCTMCModel& chain, const SubCTMCDescription& block, ProbVector& x, ProbVector& y) {
  ChainArg arg = argumentFor(chain, x, y);
  // The first flag makes the job build its block's caches, the second makes it drop them when it
  // is done. The product adds to what y already holds, so callers zero y first.
  Multiplication<A, ChainArg> job(arg, block, true, true);
  performOnce(job);
}

// The tolerance is relative to the largest wanted magnitude, so all rows share it: with wants of
// 1000 and 0.001 both may be off by 1e-9. If all wants are zero, y must be exactly zero. Lengths
// are not compared, so y needs at least as many entries as want.
void expectClose(const ProbVector& y, const std::vector<double>& want, const std::string& what) {
  double scale = 0;
  for (double w : want) scale = std::max(scale, std::fabs(w));
  for (uint64_t i = 0; i < want.size(); ++i)
    EXPECT_LE(std::fabs(y[i] - want[i]), 1e-12 * std::max(std::fabs(want[i]), scale)) << what << " row " << i;
}

// The row maximum and the cache entry table are static and would carry over from test to test.
// TearDown runs after the test body's locals, chain and kit included, are destroyed, so a
// reference still counted there has been leaked by a cache. The check comes before the table is
// cleared, while the count still tells something.
class Jobs : public testing::Test {
 protected:
  void SetUp() override { kelvor::sidd::SINode_<unsigned long>::maximalRowsInNode = 0; }
  void TearDown() override {
    EXPECT_EQ(kelvor::sidd::CacheEntry_<unsigned long>::referencesToCD1(), 0u);
    kelvor::sidd::CacheEntry_<unsigned long>::clearLookUpTable();
  }
};

// Every whole-matrix configuration, in both firing directions where the net
// allows it, at every truncation layer, with and without cache-at-once.
using WholeMatrix = std::tuple<C02, C05, C19, C28, C08, C09, C16, C10, C11>;

// Runs one product with random operands and compares it with the oracle. The vectors are drawn
// from 0.1 up to 2, so no factor is zero and a cached pair that is missing or assigned to the
// wrong state shows up in the result.
template <class A>
void checkConfiguration(ChainKit& kit, FiniteCTMCModel& chain, const Oracle& oracle, bool backwardAllowed,
                        const std::string& what, std::mt19937& rng) {
  if (std::is_same_v<typename A::Firing, BWDFiring> && !backwardAllowed) return;
  (void)kit;
  std::uniform_real_distribution<double> u(0.1, 2.0);
  const uint64_t n = oracle.states.size();
  std::vector<double> x(n), d(n);
  for (auto& v : x) v = u(rng);
  for (auto& v : d) v = u(rng);
  ProbVector xv = vectorOf(x);
  ProbVector dv = vectorOf(d);
  ProbVector y(n, true);
  y = 0.0;
  // The diagonal reaches the job through a static pointer to a local vector. It has to be set
  // before the job runs and cleared again before dv goes out of scope.
  MVE::diag = &dv;
  runJob<A>(chain, stochasticBlock(chain), xv, y);
  MVE::diag = nullptr;
  expectClose(y, oracle.product<A>(x, d), what);
}

// Layer 0 up to and including the number of places gives one more layer than there are places: the
// first net has five places, hence six layers, each run with and without cache-at-once. The
// generator has a fixed seed and is shared by all checks, so a failure repeats, but adding a
// configuration changes the operands of those after it.
TEST_F(Jobs, EveryWholeMatrixProductMatchesTheExplicitChainAtEveryCacheLevel) {
  std::mt19937 rng(7);
  for (const Fixture& f : kFixtures) {
    ChainKit kit(f.andl);
    const uint32_t places = kit.net.net->getPlaces().size();
    for (uint32_t layer = 0; layer <= places; ++layer) {
      for (bool atOnce : {false, true}) {
        kit.options.cacheAtOnce.setValue(atOnce);
        auto chain = kit.chain(layer);
        const Oracle oracle(kit, *chain);
        // Without entries the comparisons below would hold without testing anything.
        ASSERT_FALSE(oracle.entries.empty());
        const std::string what = std::string(f.name) + " layer " + std::to_string(layer) + (atOnce ? " at once" : "") +
                                 " level " + std::to_string(chain->getCacheLevel());
        // The tuple is built only for its element types. The fold over the comma operator calls
        // the check once per configuration, in the tuple's order, and the type's name in the
        // message tells which one failed.
        std::apply(
            [&](auto... a) {
              (checkConfiguration<decltype(a)>(kit, *chain, oracle, f.backward, what + " " + typeid(a).name(), rng),
               ...);
            },
            WholeMatrix());
      }
    }
  }
}

// Counts the same transitions through the overload for the whole chain and through the one for a
// block with a direction flag. For one block over all reachable states both directions must give
// the oracle's number, since each pair has its source and its target in the index.
TEST_F(Jobs, TransitionCountsFollowTheChain) {
  for (const Fixture& f : kFixtures) {
    ChainKit kit(f.andl);
    auto chain = kit.chain();
    const Oracle oracle(kit, *chain);
    for (bool atOnce : {false, true}) {
      kit.options.cacheAtOnce.setValue(atOnce);
      EXPECT_EQ(getNrStateTransitions(*chain).toString(false), std::to_string(oracle.entries.size())) << f.name;
      EXPECT_EQ(getNrStateTransitions(*chain, stochasticBlock(*chain), false).toString(false),
                std::to_string(oracle.entries.size()))
          << f.name;
      if (f.backward) {
        // Backward: the pairs whose source lies in the index.
        EXPECT_EQ(getNrStateTransitions(*chain, stochasticBlock(*chain), true).toString(false),
                  std::to_string(oracle.entries.size()))
            << f.name;
      }
    }
    // Absorbing states leave nothing.
    const Marking m0 = kit.initial();
    // The oracle was built before this call and still holds the transitions out of m0. The
    // expected count therefore skips the entries whose row is m0, while transitions from other
    // states into m0 still count.
    chain->setAbsorbingStates(kit.dd({m0}));
    uint64_t out = 0;
    for (const RateEntry& e : oracle.entries)
      if (oracle.states[e.row] != m0) ++out;
    EXPECT_EQ(getNrStateTransitions(*chain).toString(false), std::to_string(out)) << f.name;
  }
}

TEST_F(Jobs, TheGspnCountsItsTangibleRowsAndItsRandomSwitches) {
  ChainKit kit(kGspn);
  auto chain = kit.chain();
  // p0 -> p1, p2 -> p0, p3 -> p0 by stochastic firing; the vanishing p1
  // leaves by its switch to p2 or p3 only (t4 is preempted there).
  EXPECT_EQ(getNrStateTransitions(*chain).toString(false), "5");
  testing::internal::CaptureStdout();
  printCTMCSize(*chain);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "#States:\t\t5\n  #Vanishing:\t\t1\n  #Tangible: \t\t4\n#State Transitions:\t5\n\n");
}

TEST_F(Jobs, AStochasticChainPrintsOnlyItsStatesAndTransitions) {
  ChainKit kit(kFixtures[0].andl);
  auto chain = kit.chain();
  const Oracle oracle(kit, *chain);
  testing::internal::CaptureStdout();
  printCTMCSize(*chain);
  // Here the block holds the initial state alone. The expected text has one state for it, but the
  // transition line repeats the whole chain's n.
  printCTMCSize(*chain, SubCTMCDescription(kit.dd({kit.initial()}), Idd(), chain->getStochasticTransitions()));
  const std::string n = std::to_string(oracle.entries.size());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "#States:\t\t" + std::to_string(oracle.states.size()) +
                                                        "\n#State Transitions:\t" + n + "\n\n#States:\t\t1\n" +
                                                        "#State Transitions:\t" + n + "\n\n");
}

// Blocks keep each other's caches; jobs without the build flag replay them.
TEST_F(Jobs, CachesOfTwoBlocksServeJobsThatBuildNothing) {
  ChainKit kit(kFixtures[0].andl);
  auto chain = kit.chain(2);
  const Oracle oracle(kit, *chain);
  const uint64_t n = oracle.states.size();
  const Idd all = chain->getReachableStates();
  // The first n / 2 states by index make one block and the difference makes the other. They are
  // disjoint and cover the chain, so their two counts must add up to the oracle's number.
  const Idd first = kit.dd({oracle.states.begin(), oracle.states.begin() + n / 2});
  const SubCTMCDescription a(first, Idd(), chain->getStochasticTransitions());
  const SubCTMCDescription b(vesk::idd::diff(all, first), Idd(), chain->getStochasticTransitions());
  const auto countA = chain->initCache<C09::MatrixExtraction>(a);
  const auto countB = chain->initCache<C09::MatrixExtraction>(b);
  EXPECT_EQ((countA + countB).toString(false), std::to_string(oracle.entries.size()));
  std::vector<double> x(n);
  // Distinct values make a mixed-up state index visible; with a constant x it could go unnoticed.
  for (uint64_t i = 0; i < n; ++i) x[i] = 1.0 + i;
  ProbVector xv = vectorOf(x);
  ProbVector y(n, true);
  y = 0.0;
  ChainArg argA = argumentFor(*chain, xv, y);
  ChainArg argB = argumentFor(*chain, xv, y);
  {
    // Neither job builds, so both depend on the initCache calls above. Only the second one carries
    // the drop flag, and it is performed last: dropping the caches earlier would end the run in
    // the other job. Both add to the same y, one after the other.
    Multiplication<C09, ChainArg> jobA(argA, a, false, false);
    Multiplication<C09, ChainArg> jobB(argB, b, false, true);
    performOnce(jobA);
    performOnce(jobB);
    EXPECT_TRUE(jobA.steadyStateFound());
  }
  expectClose(y, oracle.product<C09>(x, x), "two blocks");
  // The last job dropped them; dropping again changes nothing.
  const uint64_t generation = chain->cacheGeneration();
  // A repeated delete must leave the generation as it is, because a job compares against it to
  // find out whether its caches are gone.
  chain->deleteCache<C09>();
  chain->deleteCache<C17>();
  EXPECT_EQ(kelvor::sidd::ExtractionLINE::getInstance().rowBuckets, nullptr);
  EXPECT_EQ(chain->cacheGeneration(), generation);
}

// The first fixture's chain, with x = 1 and y = 0 over its states.
struct FirstChain {
  // The order of the members matters: chain is made from kit, n is read from chain, and x and y
  // are sized by n. Destruction goes the other way, so the chain is gone before its kit.
  ChainKit kit{kFixtures[0].andl};
  std::unique_ptr<FiniteCTMCModel> chain = kit.chain();
  uint64_t n = chain->getStateIndex().getStateNr();
  ProbVector x = vectorOf(std::vector<double>(n, 1.0));
  ProbVector y = vectorOf(std::vector<double>(n, 0.0));
};

TEST_F(Jobs, EmptyBlocksRunNoPassAndConverge) {
  FirstChain f;
  auto& [kit, chain, n, x, y] = f;
  const Idd all = chain->getReachableStates();
  // Two ways to have nothing to do: in the first block all states are excluded, in the second
  // there are no transitions. Both jobs must report a steady state, since no row contradicts it,
  // and leave y at zero.
  for (const SubCTMCDescription& block : {SubCTMCDescription(all, all, chain->getStochasticTransitions()),
                                          SubCTMCDescription(all, Idd(), vesk::ulist::UList())}) {
    ChainArg arg = argumentFor(*chain, x, y);
    Multiplication<C05, ChainArg> job(arg, block, true, true);
    performOnce(job);
    EXPECT_TRUE(job.steadyStateFound());
  }
  for (uint64_t i = 0; i < n; ++i) EXPECT_EQ(y[i], 0.0);
}

using JobsDeathTest = Jobs;

// Googletest runs suites whose names end in DeathTest before the others. Each EXPECT_EXIT
// statement runs in a child process, so the exit leaves this process and its caches untouched, and
// the test can go on with the next job.
TEST_F(JobsDeathTest, AJobWhoseCachesWereDroppedEndsTheRun) {
  FirstChain f;
  auto& [kit, chain, n, x, y] = f;
  const SubCTMCDescription block = stochasticBlock(*chain);
  ChainArg arg = argumentFor(*chain, x, y);
  // Builds its caches on construction and does not drop them, so what happens to them before
  // performOnce is up to the code in between.
  Multiplication<C09, ChainArg> kept(arg, block, true, false);
  // A row-sum job of the same chain builds its own caches, the first
  // job's go.
  {
    ProbVector r(n, true);
    r = 0.0;
    runJob<C02>(*chain, block, x, r);
  }
  EXPECT_EXIT(performOnce(kept), testing::ExitedWithCode(1),
              "^transition caches were deleted while a job still needed them\n$");
  // Counting drops them too.
  Multiplication<C05, ChainArg> counted(arg, block, true, false);
  // Called only for its side effect; the number is not needed.
  getNrStateTransitions(*chain);
  EXPECT_EXIT(performOnce(counted), testing::ExitedWithCode(1), "transition caches were deleted");
  // Caches of another mode are never replayed.
  chain->initCache<C05::MatrixExtraction>(block);
  // Built without the build flag, this job finds caches that are present and current but belong to
  // C05. Their presence must not be enough: the job has to notice the different mode and end the
  // run.
  Multiplication<C10, ChainArg> other(arg, block, false, true);
  EXPECT_EXIT(performOnce(other), testing::ExitedWithCode(1), "transition caches were deleted");
}

TEST_F(JobsDeathTest, StatesOutsideTheReachableSetEndTheRun) {
  ChainKit kit(kFixtures[0].andl);
  auto chain = kit.chain();
  Marking outside = kit.initial();
  // In this net a + c stays 1, b stays at most 1, d at most 2 and e is 2 throughout. A token count
  // of 5 is therefore unreachable in whichever place comes first.
  outside[0] = 5;
  const Idd stray = vesk::idd::unio(chain->getReachableStates(), kit.dd({outside}));
  EXPECT_EXIT(
      chain->initCache<C05::MatrixExtraction>(SubCTMCDescription(stray, Idd(), chain->getStochasticTransitions())),
      testing::ExitedWithCode(1), "^traverseStateTransitions: non reachable markings found!\n$");
  // Excluded, it is no error.
  const auto count = chain->initCache<C05::MatrixExtraction>(
      SubCTMCDescription(stray, kit.dd({outside}), chain->getStochasticTransitions()));
  EXPECT_NE(count.toString(false), "0");
  // These caches were built in the test process itself, unlike those of the EXPECT_EXIT above, and
  // no job is there to drop them.
  chain->deleteCache<C05>();
}

TEST_F(JobsDeathTest, AnInterruptDuringAProductEndsTheRun) {
  FirstChain f;
  auto& [kit, chain, n, x, y] = f;
  ChainArg arg = argumentFor(*chain, x, y);
  Multiplication<C05, ChainArg> job(arg, stochasticBlock(*chain), true, true);
  // The flag is set inside the statement, so only the child process sees it. Set outside, it would
  // interrupt the tests that follow.
  EXPECT_EXIT(
      {
        PROG_WAS_INTERRUPTED = true;
        performOnce(job);
      },
      testing::ExitedWithCode(1), "^caught CTRL-C$");
}

// A rate whose evaluation runs out of memory.
class ExhaustingRate : public vesk::functions::MassActionFunction {
 public:
  ExhaustingRate() : MassActionFunction(1.0) {}
  double compute(vesk::functions::FunctionArgument*, unsigned) const override { throw std::bad_alloc(); }
  // Returns the same throwing type, so the failure also occurs if the chain evaluates a function
  // obtained through setConstants instead of the original. The constant 1.0 given to the base
  // plays no part, since compute is overridden.
  Function* setConstants(vesk::functions::FunctionArgument*) const override { return new ExhaustingRate(); }
};

TEST_F(Jobs, AFailureOutsideTheExceptionFamilyReachesTheRunner) {
  ChainKit kit(kFixtures[1].andl);
  auto chain = kit.chain();
  const uint64_t n = chain->getStateIndex().getStateNr();
  ProbVector x(n, true), y(n, true);
  x = 1.0;
  y = 0.0;
  // t4 of the mass-action net.
  ExhaustingRate rate;
  // Transitions are numbered from t1 in this net, so t4 has index 3. The original pointer is kept
  // and put back at the end, because rate lives on the stack and the chain would otherwise be left
  // with a dangling pointer.
  vesk::functions::Function* kept = chain->rateFunctions[3];
  chain->rateFunctions[3] = &rate;
  rate.incRef();
  {
    ChainArg arg = argumentFor(*chain, x, y);
    Multiplication<C05, ChainArg> job(arg, stochasticBlock(*chain), true, true);
    // The exception must not escape from perform, which may run on a worker thread. It is stored
    // in the job, and performOnce is what throws it again on the caller's side. The inner scope
    // ends the job before the rate is swapped back.
    EXPECT_TRUE(job.perform());
    ASSERT_TRUE(job.failure());
    EXPECT_THROW(performOnce(job), std::bad_alloc);
  }
  chain->rateFunctions[3] = kept;
}

// The row-wise functors cache what the whole-matrix functor of the same
// firing and mode caches, and add the row information.
template <class Line, class Whole>
void expectSameCaches(ChainKit& kit, uint32_t layer) {
  // Builds the caches with the whole-matrix functor, dumps them, drops them, and does the same
  // with the row-wise one. Counts and dump texts must agree. The row buckets tell the two apart:
  // null after the first functor's caches are dropped, set after the second has built, and null
  // again at the end.
  auto chain = kit.chain(layer);
  const std::string dump = kit.dir.file("caches.txt");
  const SubCTMCDescription block = stochasticBlock(*chain);
  const auto whole = chain->initCache<Whole>(block);
  chain->writeCompleteCTMC(dump);
  std::ifstream a(dump);
  std::stringstream wholeText;
  wholeText << a.rdbuf();
  // Only the functor slot of this configuration is filled; the void slots are not needed to delete
  // caches. The dump has to be written and read before this, and the second dump overwrites the
  // same file.
  chain->deleteCache<Analysis<BasicSimpleMatrixVector, Whole, void, void, void, void>>();
  EXPECT_EQ(kelvor::sidd::ExtractionLINE::getInstance().rowBuckets, nullptr);

  const auto line = chain->initCache<Line>(block);
  EXPECT_EQ(line.toString(false), whole.toString(false));
  ASSERT_NE(kelvor::sidd::ExtractionLINE::getInstance().rowBuckets, nullptr);
  chain->writeCompleteCTMC(dump);
  std::ifstream b(dump);
  std::stringstream lineText;
  lineText << b.rdbuf();
  EXPECT_EQ(lineText.str(), wholeText.str()) << "layer " << layer;
  // The row counts: one past the largest row of each node's cached pairs.
  uint64_t largest = 0;
  // Walks the state index down to the cache level: true lets the traversal go on below a node,
  // false stops it there. Only nodes at that level have their row counts looked at. The two fields
  // have no initial values and must be set before the traversal.
  struct Rows : kelvor::sidd::TraverseToLayer_<kelvor::sidd::SINode_<unsigned long>> {
    uint32_t level;
    uint64_t* largest;
    bool useNode(kelvor::sidd::SINode_<unsigned long>& node) override {
      if (node.level != level) return true;
      for (const auto& [states, rows] : node.maximalRows) *largest = std::max<uint64_t>(*largest, rows);
      return false;
    }
  } visit;
  visit.level = chain->getCacheLevel();
  visit.largest = &largest;
  chain->getStateIndex().simpleTraverse_(chain->getStateIndex().getRoot(), visit);
  chain->getStateIndex().unmark();
  EXPECT_GT(largest, 0u);
  // The static maximum is zeroed in SetUp, once per test, while this function runs many times in
  // one test. An earlier net or layer may have raised it, so it is checked as an upper bound and
  // not for equality.
  EXPECT_LE(largest, kelvor::sidd::SINode_<unsigned long>::maximalRowsInNode);
  chain->deleteCache<Analysis<BasicSimpleMatrixVector, Line, void, void, void, void>>();
  EXPECT_EQ(kelvor::sidd::ExtractionLINE::getInstance().rowBuckets, nullptr);
}

TEST_F(Jobs, RowWiseFunctorsBuildTheWholeMatrixCachesWithRowInformation) {
  for (const Fixture& f : kFixtures) {
    if (!f.backward) continue;
    ChainKit kit(f.andl);
    for (uint32_t layer = 1; layer <= kit.net.net->getPlaces().size(); ++layer) {
      expectSameCaches<kelvor::sidd::BuildLINEBWDMVNoCollect, kelvor::sidd::BuildALLBWDMV>(kit, layer);
      expectSameCaches<kelvor::sidd::BuildLINEFWDMVENoCollect, kelvor::sidd::BuildALLFWDMVE>(kit, layer);
      expectSameCaches<kelvor::sidd::BuildLINEFWDMV, kelvor::sidd::BuildALLFWDMV>(kit, layer);
    }
  }
}

TEST_F(Jobs, DumpsAreRewrittenPerBlock) {
  ChainKit kit(kFixtures[0].andl);
  auto chain = kit.chain();
  const Oracle oracle(kit, *chain);
  const std::string cache = kit.dir.file("cache.txt");
  const std::string dot = kit.dir.file("index.dot");
  kit.options.writeCache.setValue(cache);
  kit.options.writeDot.setValue(dot);
  const auto size = [](const std::string& file) { return std::filesystem::file_size(file); };
  const Idd first = kit.dd({oracle.states.front()});
  chain->initCache<C05::MatrixExtraction>(SubCTMCDescription(first, Idd(), chain->getStochasticTransitions()));
  const auto cacheAfterFirst = size(cache);
  EXPECT_GT(size(dot), 0u);
  // The first block's caches are still held, so the dump written now must be larger than the one
  // for the first state alone.
  chain->initCache<C05::MatrixExtraction>(SubCTMCDescription(vesk::idd::diff(chain->getReachableStates(), first), Idd(),
                                                             chain->getStochasticTransitions()));
  EXPECT_GT(size(cache), cacheAfterFirst);
  std::ifstream in(dot);
  std::string head;
  std::getline(in, head);
  EXPECT_NE(head.find("digraph"), std::string::npos);
  chain->deleteCache<C05>();

  // A directory cannot be opened as an output file, which forces the write error. The caches are
  // deleted afterwards all the same, since the exception may have come after they were built.
  kit.options.writeDot.setValue(kit.dir.path().string());
  try {
    chain->initCache<C05::MatrixExtraction>(stochasticBlock(*chain));
    ADD_FAILURE() << "a directory was written";
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "Could not write to the file " + kit.dir.path().string());
  }
  chain->deleteCache<C05>();
}

TEST_F(Jobs, ExitRatesOfTheTangibleStates) {
  ChainKit kit(kGspn);
  auto chain = kit.chain();
  const std::vector<Marking> states = markingsByIndex(*chain);
  testing::internal::CaptureStdout();
  printExitRates(*chain);
  const std::string out = testing::internal::GetCapturedStdout();
  // Rate 1 out of p0, p2 and p3; the vanishing p1 and the dead p4 print
  // nothing.
  EXPECT_EQ(out.rfind("---------The exit rates ------------\n", 0), 0u);
  std::string want = "E: \nVector size: 5\n";
  char line[64];
  for (uint64_t i = 0; i < states.size(); ++i) {
    const Marking& m = states[i];
    if (m[0] + m[2] + m[3] == 0) continue;
    // Builds the text of one vector entry, for example "@ [0]= 1.000000000000000E+00," for index
    // 0. States with no token in p0, p2 or p3 were skipped above.
    std::snprintf(line, sizeof line, "@ [%lu]= %.15E,\n", static_cast<unsigned long>(i), 1.0);
    want += line;
  }
  const auto at = out.find("E: \n");
  ASSERT_NE(at, std::string::npos);
  // Compares only as many characters as want has, so output after the last expected entry is not
  // checked.
  EXPECT_EQ(out.substr(at, want.size()), want);
}

// The engine with the chain's own jobs on M/M/1/K with a complement place
// (closed under backward firing): Jacobi and the pseudo Gauss-Seidel
// sweep, which writes the rows of x itself, meet the closed form.
TEST_F(Jobs, SteadyStateSolversOnTheChainReachTheQueueingClosedForm) {
  ChainKit kit(R"(spn [mm1k] {
places: queue = 0; free = 4;
transitions:
  arrive : [free >= 1] : [free - 1] & [queue + 1] : 1.5;
  serve : [queue >= 1] : [queue - 1] & [free + 1] : 2;
})");
  auto chain = kit.chain();
  const std::vector<Marking> states = markingsByIndex(*chain);
  const uint64_t n = states.size();
  // The vector one has a single element that is never assigned. It merely fills the x parameter of
  // the row-sum product, whose result in d does not depend on x.
  ProbVector x(n, true), d(n, true), sum(n, true), b(n, true), one(1, true);
  d = 0.0;
  runJob<C02>(*chain, stochasticBlock(*chain), one, d);
  ProbVector inverse(n, true);
  // No division by zero can occur, because arrive or serve is enabled in each state: the exit rate
  // is 1.5 when the queue is empty, 2 when it is full and 3.5 in between.
  for (uint64_t i = 0; i < n; ++i) inverse[i] = 1 / d[i];
  // The result is divided by its sum, so only the proportions matter. With rho = 0.75 the norm is
  // 3.05078125, which gives about 0.3278 for the empty queue and 0.1037 for the full one.
  const auto expectClosedForm = [&](const std::string& what) {
    double total = 0;
    for (uint64_t i = 0; i < n; ++i) total += x[i];
    const double rho = 1.5 / 2;
    double norm = 0;
    for (int k = 0; k <= 4; ++k) norm += std::pow(rho, k);
    for (uint64_t i = 0; i < n; ++i)
      EXPECT_NEAR(x[i] / total, std::pow(rho, states[i][0]) / norm, 1e-6) << what << ", state " << i;
  };
  testing::internal::CaptureStdout();
  for (uint32_t threads : {1u, 2u, 4u}) {
    x = 1.0 / n;
    ProbVector y(n, true);
    y = 0.0;
    GenericSolver s(threads);
    s.setRelaxation(0.9);
    const uint64_t iterations =
        s.solve<C09, SteadyStateCheck>(x, y, chain.get(), d, sum, b, 5000, 1, true, false, nullptr, true, true);
    // Fewer iterations than the bound means that the convergence check stopped the solver and not
    // the limit.
    EXPECT_LT(iterations, 5000u);
    expectClosedForm("Jacobi, " + std::to_string(threads) + " threads");
  }
  for (uint32_t threads : {1u, 4u, 8u}) {
    x = 1.0 / n;
    ProbVector y(0, false);  // the set-up sizes the node scratch vectors
    GenericSolver s(threads);
    s.setRelaxation(0.9);
    const uint64_t iterations =
        s.solve<C14, SteadyStateCheck>(x, y, chain.get(), inverse, sum, b, 5000, 1, true, false, nullptr, true, true);
    EXPECT_LT(iterations, 5000u);
    expectClosedForm("pseudo Gauss-Seidel, " + std::to_string(threads) + " threads");
  }
  {
    // Gauss-Seidel proper: one worker, y sharing x's storage.
    x = 1.0 / n;
    ProbVector y(x, true);
    GenericSolver s(1);
    const uint64_t iterations =
        s.solve<C17, SteadyStateCheck>(x, y, chain.get(), inverse, sum, b, 5000, 1, true, false, nullptr, true, true);
    EXPECT_LT(iterations, 5000u);
    expectClosedForm("Gauss-Seidel");
  }
  testing::internal::GetCapturedStdout();
}

// Reach probabilities as the linear system x = D R x + b of the embedded
// chain: the gambler's ruin from 1..4 up to 5 before 0, closed form
// (1 - s^i) / (1 - s^5) with s = down / up. Jacobi, the pseudo
// Gauss-Seidel and the Gauss-Seidel sweep solve it.
TEST_F(Jobs, LinearSolversMeetTheReachProbabilitiesOfTheGamblersRuin) {
  ChainKit kit(R"(spn [ruin] {
places: q = 2;
transitions:
  up : [q >= 1] & [q < 5] : [q + 1] : 1.0;
  down : [q >= 1] & [q < 5] : [q - 1] : 0.5;
})");
  auto chain = kit.chain();
  const std::vector<Marking> states = markingsByIndex(*chain);
  const uint64_t n = states.size();
  ASSERT_EQ(n, 6u);
  ProbVector inverse(n, true), b(n, true), sum(n, true);
  for (uint64_t i = 0; i < n; ++i) {
    const uint32_t q = states[i][0];
    // States 1 to 4 leave at rate 1.0 + 0.5, hence 1 / 1.5. For 0 and 5 the zero removes the
    // matrix part and only b remains, which fixes x at 0 and 1 there.
    inverse[i] = q >= 1 && q < 5 ? 1 / 1.5 : 0;
    b[i] = q == 5 ? 1 : 0;
  }
  sum = 0.0;
  const auto expectRuin = [&](const ProbVector& x, const std::string& what) {
    for (uint64_t i = 0; i < n; ++i) {
      // For q = 2 this is 0.75 / 0.96875, about 0.7742.
      const double want = (1 - std::pow(0.5, states[i][0])) / (1 - std::pow(0.5, 5));
      EXPECT_NEAR(x[i], want, 1e-6) << what << ", q = " << states[i][0];
    }
  };
  testing::internal::CaptureStdout();
  MVE::diag = &inverse;
  {
    ProbVector x(n, true), y(n, true);
    x = 0.0;
    y = 0.0;
    GenericSolver s(2);
    // The extra parentheses around the call are required: without them the preprocessor would take
    // the comma between the template arguments as a separator of macro arguments.
    EXPECT_LT(
        (s.solve<C10, SteadyStateCheck>(x, y, chain.get(), inverse, sum, b, 5000, 1, true, false, nullptr, true, true)),
        5000u);
    expectRuin(x, "Jacobi");
  }
  for (uint32_t threads : {1u, 4u}) {
    ProbVector x(n, true), y(0, false);
    x = 0.0;
    GenericSolver s(threads);
    EXPECT_LT(
        (s.solve<C15, SteadyStateCheck>(x, y, chain.get(), inverse, sum, b, 5000, 1, true, false, nullptr, true, true)),
        5000u);
    expectRuin(x, "pseudo Gauss-Seidel, " + std::to_string(threads) + " threads");
  }
  {
    ProbVector x(n, true);
    x = 0.0;
    ProbVector y(x, true);
    GenericSolver s(1);
    EXPECT_LT(
        (s.solve<C18, SteadyStateCheck>(x, y, chain.get(), inverse, sum, b, 5000, 1, true, false, nullptr, true, true)),
        5000u);
    expectRuin(x, "Gauss-Seidel");
  }
  MVE::diag = nullptr;
  const std::string out = testing::internal::GetCapturedStdout();
  // The solvers' output is captured to keep the log short and shown only if a check failed.
  if (HasFailure()) std::cerr << out;
}

// With sparse every block's matrix is extracted once and the engine runs
// on it: the same iterates as on the symbolic caches, over the partitions
// of several threads; the block sweeps refuse the scheme.
struct EngineRun {
  FiniteCTMCModel& chain;
  uint64_t n;
  ProbVector exits, inverse;

  // Runs one configuration from a fixed start vector and returns the iterate. The configuration's
  // own types decide how: an inverting diagonal gets the reciprocals, and one that extracts by
  // line works in place, with y sharing the storage of x and a single thread whatever was asked
  // for.
  template <class A>
  std::vector<double> run(bool sparse, uint32_t threads, uint32_t bound) {
    constexpr bool inverted = std::is_same_v<typename A::Diag, kelvor::sidd::InvertDiag>;
    constexpr bool inPlace = std::is_same_v<typename A::Extraction, kelvor::sidd::ExtractionLINE>;
    ProbVector x(n, true), sum(n, true), b(n, true), d(n, true);
    for (uint64_t i = 0; i < n; ++i) {
      x[i] = 1.0 + 0.1 * static_cast<double>(i);
      d[i] = inverted ? inverse[i] : exits[i];
    }
    sum = 0.0;
    b = 0.05;
    ProbVector y = inPlace ? ProbVector(x, true) : ProbVector(n, true);
    // In place, y is x, so zeroing it would wipe out the start vector.
    if (!inPlace) y = 0.0;
    MVE::diag = &inverse;
    GenericSolver s(inPlace ? 1 : threads);
    s.setRelaxation(0.9);
    s.solve<A, NoDetectionCheck>(x, y, &chain, d, sum, b, bound, 1, true, sparse, nullptr, true, true);
    MVE::diag = nullptr;
    return std::vector<double>(x.content(), x.content() + n);
  }
};

template <class A>
void expectSparseAsSymbolic(EngineRun& e, const std::string& what) {
  // Both schemes run with a bound of 3, so the iterates themselves are compared and not just a
  // common limit. The tolerance is absolute for values up to 1 and relative above. Configurations
  // that work in place use one thread in both rounds.
  for (uint32_t threads : {1u, 3u}) {
    const std::vector<double> symbolic = e.run<A>(false, threads, 3);
    const std::vector<double> sparse = e.run<A>(true, threads, 3);
    ASSERT_EQ(sparse.size(), symbolic.size());
    for (size_t i = 0; i < symbolic.size(); ++i)
      EXPECT_NEAR(sparse[i], symbolic[i], 1e-12 * std::max(1.0, std::fabs(symbolic[i])))
          << what << ", " << threads << " threads, state " << i;
  }
}

TEST_F(Jobs, TheSparseSchemeIteratesAsTheSymbolicOne) {
  ChainKit kit(kFixtures[0].andl);
  auto chain = kit.chain(2);
  const uint64_t n = chain->getStateIndex().getStateNr();
  EngineRun e{*chain, n, ProbVector(n, true), ProbVector(n, true)};
  ProbVector one(1, true);
  e.exits = 0.0;
  runJob<C02>(*chain, stochasticBlock(*chain), one, e.exits);
  for (uint64_t i = 0; i < n; ++i) e.inverse[i] = e.exits[i] == 0 ? 0 : 1 / e.exits[i];
  testing::internal::CaptureStdout();
  expectSparseAsSymbolic<C09>(e, "C09");
  expectSparseAsSymbolic<C16>(e, "C16");
  expectSparseAsSymbolic<C10>(e, "C10");
  expectSparseAsSymbolic<C11>(e, "C11");
  expectSparseAsSymbolic<C17>(e, "C17");
  expectSparseAsSymbolic<C18>(e, "C18");
  const std::string out = testing::internal::GetCapturedStdout();
  // Shows that matrices were really extracted. If the sparse flag were ignored, both runs would
  // use the symbolic caches and the comparisons above would agree trivially.
  EXPECT_NE(out.find("\n\n Sparse matrix creation finished!\n\n "), std::string::npos);
}

using JobsSparseDeathTest = Jobs;

TEST_F(JobsSparseDeathTest, TheBlockSweepsRefuseTheSparseScheme) {
  ChainKit kit(kFixtures[0].andl);
  auto chain = kit.chain();
  const uint64_t n = chain->getStateIndex().getStateNr();
  EngineRun e{*chain, n, ProbVector(n, true), ProbVector(n, true)};
  // The values do not matter, as the run must end before a result is produced; they only keep the
  // vectors defined.
  e.exits = 1.0;
  e.inverse = 1.0;
  EXPECT_EXIT(e.run<C14>(true, 1, 1), testing::ExitedWithCode(1),
              "The sparse matrix scheme does not support the chosen Multiplication Policy!");
  EXPECT_EXIT(e.run<C15>(true, 1, 1), testing::ExitedWithCode(1),
              "The sparse matrix scheme does not support the chosen Multiplication Policy!");
}

}  // namespace
