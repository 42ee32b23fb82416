/*
 * Checks that matrix-vector products replayed from caches over an indexed state set agree with
 * products summed from explicit matrix entries. For one cache level the order of calls is
 * initCaches, one or more building walks through build, replays through product, then
 * deleteCaches, with the same level passed throughout. The tests vary the net, the rates, the
 * mode, the level, the set of states and the number of threads, and also drive the failing paths.
 * Process-wide state takes part: the diagonal pointer, the interrupt flag and the counters that
 * raise it have to be put back for later walks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "BlockSizeOption.h"
#include "RatedNet.h"
#include "analyser/sidd/IndexDataStats.h"
#include "analyser/sidd/TraverseCountTransitions.h"
#include "analyser/sidd/TraverseStateTransitions.h"
#include "common/auxi/Instances.h"
#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"

namespace kelvor::sidd {
// Explicitly instantiates the walk for a replay policy that exists only in the tests, with the
// same policy in both template slots. The parameter list has to match the member template's
// declaration exactly. The macro brings its own semicolon, so its uses have none.
#define KELVOR_TEST_REPLAY_WALK(F)                                                                                  \
  template vesk::aux::LongInt StaticIdd_<unsigned long>::traverseStateTransitions<F, F, kelvor::test::ComputeData>( \
      const vesk::idd::Idd&, const vesk::idd::ALEl* const*, vesk::functions::FunctionArgument* const*,              \
      const vesk::ulist::UList&, const vesk::ulist::UList&, const vesk::ulist::UList&,                              \
      kelvor::test::ComputeData* const*) const;
KELVOR_TEST_REPLAY_WALK(kelvor::test::ReplayFWDMV)
KELVOR_TEST_REPLAY_WALK(kelvor::test::ReplayFWDMVE)
KELVOR_TEST_REPLAY_WALK(kelvor::test::ReplayFWDRS)
KELVOR_TEST_REPLAY_WALK(kelvor::test::ReplayBWDMV)
}  // namespace kelvor::sidd

namespace {

// The building kind that raises the interrupt flag at a chosen node visit.
struct InterruptingInit : kelvor::sidd::InitData {
  // Both counters are static, so visits runs on over all data objects of a walk and over later
  // walks until a test sets it back.
  static inline uint64_t visits = 0;
  // Visits are numbered from 1, because the counter is raised before the comparison; 0 therefore
  // switches the interrupt off, and 4 raises the flag on the fourth visit.
  static inline uint64_t interruptAt = 0;

  // Counts the visit, then hands every argument on unchanged, so the node is treated as in an
  // ordinary building walk. Here the flag is only set; the exception the test expects comes out of
  // the walk itself.
  template <class F>
  static bool useNode(typename F::Extraction& x, kelvor::test::SNode& node, uint32_t statesNode, bool* needs, bool& at,
                      uint32_t count, kelvor::sidd::Traverse_<unsigned long>* records, InterruptingInit* const* data) {
    if (++visits == interruptAt) PROG_WAS_INTERRUPTED = true;
    return kelvor::sidd::TraverseDataBase_<unsigned long>::template useNode<F>(x, node, statesNode, needs, at, count,
                                                                               records, data);
  }
};

}  // namespace

namespace kelvor::sidd {
// An explicit instantiation has to stand in a namespace enclosing the class template, so the
// unnamed namespace is closed around it.
template vesk::aux::LongInt
StaticIdd_<unsigned long>::traverseStateTransitions<BuildALLFWDMV, BuildALLFWDMV, InterruptingInit>(
    const vesk::idd::Idd&, const vesk::idd::ALEl* const*, vesk::functions::FunctionArgument* const*,
    const vesk::ulist::UList&, const vesk::ulist::UList&, const vesk::ulist::UList&, InterruptingInit* const*) const;
}  // namespace kelvor::sidd

namespace {

using namespace kelvor::test;
using kelvor::sidd::CacheEntry_;
using kelvor::sidd::CountTransitionsData;

// With R the matrix, x the operand and d the diagonal: FwdMV is y = R x, FwdMVE multiplies each
// row of that by its d, FwdRS gives the row sums of R, and BwdMV is y = R^T x.
enum class Mode { FwdMV, FwdMVE, FwdRS, BwdMV };
const char* modeName(Mode m) {
  switch (m) {
    case Mode::FwdMV: return "ALL FWD MV";
    case Mode::FwdMVE: return "ALL FWD MVE";
    case Mode::FwdRS: return "ALL FWD RS";
    case Mode::BwdMV: return "ALL BWD MV";
  }
  return "";
}

// The fixed seed makes runs repeatable. Values stay at 0.1 or above, so with positive rates no
// term vanishes or cancels another, and a lost entry changes the sum.
std::vector<double> randomVector(uint64_t n, uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(0.1, 2.0);
  std::vector<double> v(n);
  for (double& x : v) x = u(gen);
  return v;
}

// y of the mode from the explicit matrix.
std::vector<double> oracle(const std::vector<RatedNet::Entry>& r, Mode m, const std::vector<double>& x,
                           const std::vector<double>& d) {
  std::vector<double> y(x.size(), 0.0);
  for (const RatedNet::Entry& e : r) {
    // An entry {row 2, col 5, rate 3.0} adds 3.0 * x[5] to y[2] in FwdMV but 3.0 * x[2] to y[5] in
    // BwdMV. Only FwdMVE reads d, which is why callers may pass an empty d for the other modes.
    switch (m) {
      case Mode::FwdMV: y[e.row] += e.rate * x[e.col]; break;
      case Mode::FwdMVE: y[e.row] += e.rate * x[e.col] * d[e.row]; break;
      case Mode::FwdRS: y[e.row] += e.rate; break;
      case Mode::BwdMV: y[e.col] += e.rate * x[e.row]; break;
    }
  }
  return y;
}

// The tolerance is relative, since a replay may add the terms of a row in another order than the
// oracle: a wanted 2.0 allows an error of 2e-12. A wanted zero has to be met exactly. The size
// check leaves only this function, not the calling test.
void expectNear(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (uint64_t i = 0; i < got.size(); ++i) {
    if (want[i] == 0.0) {
      EXPECT_EQ(got[i], 0.0) << "row " << i;
    } else {
      EXPECT_LE(std::fabs(got[i] - want[i]), 1e-12 * std::fabs(want[i]))
          << "row " << i << ": " << got[i] << " vs " << want[i];
    }
  }
}

Vec asVec(const std::vector<double>& v) {
  Vec p(v.size(), true);
  for (uint64_t i = 0; i < v.size(); ++i) p[i] = v[i];
  return p;
}
std::vector<double> asStd(const Vec& p) {
  std::vector<double> v(p.getSize());
  for (uint64_t i = 0; i < v.size(); ++i) v[i] = p[i];
  return v;
}

// One replay of the mode into a fresh y.
std::vector<double> product(const RatedNet& rn, Mode m, uint32_t level, const vesk::idd::Idd& states, Vec& x) {
  Vec y(x.getSize(), true);
  // Rows the replay does not write, such as those of states outside the given set, have to read as
  // zero in the comparison.
  for (uint64_t i = 0; i < y.getSize(); ++i) y[i] = 0.0;
  // The job holds plain pointers to x and y, so both have to outlive the replay; the result is
  // copied out before y goes away.
  JobArg arg;
  arg.x = &x;
  arg.y = &y;
  arg.cacheLevel = level;
  switch (m) {
    case Mode::FwdMV: rn.replay<ReplayFWDMV>(arg, states); break;
    case Mode::FwdMVE: rn.replay<ReplayFWDMVE>(arg, states); break;
    case Mode::FwdRS: rn.replay<ReplayFWDRS>(arg, states); break;
    case Mode::BwdMV: rn.replay<ReplayBWDMV>(arg, states); break;
  }
  return asStd(y);
}

// Pairs each mode with the building policy whose caches product replays for the same mode; the two
// switches have to stay in step. The caches must have been initialised for this level. Walks may
// follow one another on the same caches, and the returned text is the walk's total of matrix
// entries.
std::string build(RatedNet& rn, Mode m, uint32_t level, const vesk::idd::Idd& states) {
  switch (m) {
    case Mode::FwdMV: return rn.build<kelvor::sidd::BuildALLFWDMV>(level, states);
    case Mode::FwdMVE: return rn.build<kelvor::sidd::BuildALLFWDMVE>(level, states);
    case Mode::FwdRS: return rn.build<kelvor::sidd::BuildALLFWDRS>(level, states);
    case Mode::BwdMV: return rn.build<kelvor::sidd::BuildALLBWDMV>(level, states);
  }
  return "";
}

// Runs a counting walk that gives the expected total for build. It initialises and deletes caches
// itself, so it has to be called before the caller's own initCaches, not between that and
// deleteCaches.
std::string count(RatedNet& rn, bool backward, uint32_t level) {
  std::vector<CountTransitionsData> objects(rn.n->transitions(), CountTransitionsData(level));
  std::vector<CountTransitionsData*> pointers;
  // The addresses stay valid because objects already has its full size, one element per
  // transition, and is not resized afterwards.
  for (auto& d : objects) pointers.push_back(&d);
  std::vector<vesk::functions::FunctionArgument*> unused(objects.size(), nullptr);
  rn.initCaches(level);
  vesk::aux::LongInt total =
      backward ? rn.n->index->traverseStateTransitions<kelvor::sidd::CountTransitionsBWD,
                                                       kelvor::sidd::CountTransitionsBWD, CountTransitionsData>(
                     rn.n->rs, rn.effects(true), unused.data(), rn.n->allTransitions(), {}, {}, pointers.data())
               : rn.n->index->traverseStateTransitions<kelvor::sidd::CountTransitionsFWD,
                                                       kelvor::sidd::CountTransitionsFWD, CountTransitionsData>(
                     rn.n->rs, rn.effects(false), unused.data(), rn.n->allTransitions(), {}, {}, pointers.data());
  rn.deleteCaches(level);
  return total.toString(false);
}

// Every fixture net with rates reading places above and below every cache
// level, general and mass-action, in the four whole-matrix modes: the
// replayed product is the explicit one, and c times it after scaling.
TEST(CacheReplay, OracleTableOfTheWholeMatrixModes) {
  kelvor::sidd::test::registerBlockSize();
  for (const TraversalNet& net : kTraversalNets) {
    for (RateKind kind : {RateKind::AllPlaces, RateKind::MassAction, RateKind::Given}) {
      RatedNet rn(WalkedNet::fromAndl(net.andl), kind);
      const std::vector<RatedNet::Entry> r = rn.matrix();
      const uint64_t states = rn.n->index->getStateNr();
      const std::vector<double> x = randomVector(states, 7);
      const std::vector<double> d = randomVector(states, 11);
      Vec xv = asVec(x);
      Vec dv = asVec(d);
      // The diagonal reaches the FwdMVE replay through a process-wide pointer to this local
      // vector, not through the job argument.
      kelvor::ctmc::MVE::diag = &dv;
      for (Mode m : {Mode::FwdMV, Mode::FwdMVE, Mode::FwdRS, Mode::BwdMV}) {
        const bool backward = m == Mode::BwdMV;
        const std::vector<double> want = oracle(r, m, x, d);
        // The levels stop before places(), where the replay would reach the terminal and raise an
        // exception.
        for (uint32_t level = 0; level < rn.n->places(); ++level) {
          SCOPED_TRACE(std::string(net.name) + " rates " + std::to_string(static_cast<int>(kind)) + " " + modeName(m) +
                       " cache level " + std::to_string(level));
          const std::string counted = count(rn, backward, level);
          EXPECT_EQ(counted, std::to_string(r.size()));
          rn.initCaches(level);
          EXPECT_EQ(build(rn, m, level, rn.n->rs), counted);
          // The second walk has to report the full total again while the number of live entries
          // stays the same, which shows that it found the lists already stored.
          const uint64_t entries = vesk::aux::Instances<CacheEntry_<unsigned long>>();
          EXPECT_EQ(build(rn, m, level, rn.n->rs), counted);
          EXPECT_EQ(vesk::aux::Instances<CacheEntry_<unsigned long>>(), entries) << "the second walk stored entries";
          expectNear(product(rn, m, level, rn.n->rs, xv), want);

          const double c = 0.37;
          // Scaling changes the built caches in place, so the next product has to be c times the
          // first without another building walk: a row of 2.0 becomes 0.74.
          rn.scaleCaches(level, c);
          std::vector<double> scaled = want;
          for (double& v : scaled) v *= c;
          expectNear(product(rn, m, level, rn.n->rs, xv), scaled);
          rn.deleteCaches(level);
        }
      }
      // Cleared before dv goes out of scope, as the pointer would otherwise dangle.
      kelvor::ctmc::MVE::diag = nullptr;
    }
  }
}

// The replay reaches a terminal when no inner node lies at the cache
// level, and a live record without a list means the caches were built over
// other states: both are raised, never a product that misses entries.
TEST(CacheReplay, MissingCachesAreRaised) {
  kelvor::sidd::test::registerBlockSize();
  RatedNet rn(WalkedNet::fromAndl(traversalNet("cycle").andl), RateKind::AllPlaces);
  const uint64_t states = rn.n->index->getStateNr();
  Vec x = asVec(randomVector(states, 3));
  const uint32_t terminal = rn.n->places();
  rn.initCaches(terminal);
  // Building at the terminal level succeeds and reports all 18 entries; it is only the replay that
  // refuses this level.
  EXPECT_EQ(rn.build<kelvor::sidd::BuildALLFWDMV>(terminal, rn.n->rs), "18");
  EXPECT_THROW(product(rn, Mode::FwdMV, terminal, rn.n->rs, x), vesk::exc::Exc);
  rn.deleteCaches(terminal);

  for (uint32_t level = 0; level < rn.n->places(); ++level) {
    SCOPED_TRACE("cache level " + std::to_string(level));
    rn.initCaches(level);
    // The caches are initialised here but nothing has been built, so the replay has to throw
    // instead of returning zeros.
    EXPECT_THROW(product(rn, Mode::FwdMV, level, rn.n->rs, x), vesk::exc::Exc);
    // Built over the states with s1 > 0 only.
    std::set<TMarking> part;
    for (const TMarking& m : rn.n->explicitStates())
      if (m[0] > 0) part.insert(m);
    const vesk::idd::Idd partDD = rn.n->asDD(part);
    rn.build<kelvor::sidd::BuildALLFWDMV>(level, partDD);
    // The same partial caches serve a replay over exactly the states they were built for, which
    // shows that the throw below comes from the mismatch of state sets.
    EXPECT_NO_THROW(product(rn, Mode::FwdMV, level, partDD, x));
    if (level > 0) {
      EXPECT_THROW(product(rn, Mode::FwdMV, level, rn.n->rs, x), vesk::exc::Exc);
    }
    rn.deleteCaches(level);
  }
}

// The exit happens in a child process, and the message is matched against its standard error.
// Googletest runs suites whose names end in DeathTest ahead of the others, thus before the test
// here that starts threads.
TEST(CacheReplayDeathTest, CreateCacheDataIsNeverReached) {
  JobArg arg;
  ComputeData d(arg, nullptr);
  EXPECT_EXIT(d.createCacheData<ReplayFWDMV>(), testing::ExitedWithCode(1),
              "TraverseDataCompute::createCacheData should never be called!");
}

// A closed form of R over states numbered by the test itself.
struct ClosedForm {
  // Neither pointer owns its text, so the strings have to outlive the form; literals and
  // namespace-scope strings do.
  const char* name;
  const char* andl;
  // The states in index order and R's entries on them.
  std::vector<TMarking> states;
  // Row and column are positions in states, so the entries mean nothing under another order of the
  // states.
  std::vector<RatedNet::Entry> entries;
};

// Birth-death chain on n = 0..k tokens of the first place (the second
// holds the rest), with birth rate b and death rate death(n).
ClosedForm birthDeath(const char* name, const char* andl, uint32_t k, double b,
                      const std::function<double(uint32_t)>& death) {
  ClosedForm c{name, andl, {}, {}};
  // Ascending n makes the position of a state equal to n, which the entries below use directly as
  // row and column.
  for (uint32_t n = 0; n <= k; ++n) c.states.push_back({n, k - n});
  for (uint32_t n = 0; n <= k; ++n) {
    // The full state has no birth and the empty one no death, which leaves 2k entries: 10 for k =
    // 5.
    if (n < k) c.entries.push_back({n, n + 1, b});
    if (n > 0) c.entries.push_back({n, n - 1, death(n)});
  }
  return c;
}

// Three stations in a cycle with jobs jobs: s1 serves at 1.5 per job, s2 at
// 2, s3 at 0.5.
ClosedForm cycle(uint32_t jobs) {
  // The net text stays null here; the caller has to set it before the form is used.
  ClosedForm c{"cycle", nullptr, {}, {}};
  // The loops produce the markings in lexicographic order, the order of a std::set of them. Four
  // jobs give 5 + 4 + 3 + 2 + 1 = 15 states.
  for (uint32_t a = 0; a <= jobs; ++a)
    for (uint32_t b = 0; a + b <= jobs; ++b) c.states.push_back({a, b, jobs - a - b});
  std::map<TMarking, uint64_t> number;
  for (uint64_t i = 0; i < c.states.size(); ++i) number[c.states[i]] = i;
  for (uint64_t i = 0; i < c.states.size(); ++i) {
    const TMarking& m = c.states[i];
    // For four jobs, state 14 is (4, 0, 0); one job moving on leads to (3, 1, 0), state 13, at
    // rate 1.5 * 4 = 6.
    if (m[0] > 0) c.entries.push_back({i, number.at({m[0] - 1, m[1] + 1, m[2]}), 1.5 * m[0]});
    if (m[1] > 0) c.entries.push_back({i, number.at({m[0], m[1] - 1, m[2] + 1}), 2.0});
    if (m[2] > 0) c.entries.push_back({i, number.at({m[0] + 1, m[1], m[2] - 1}), 0.5});
  }
  return c;
}

// The initial tokens and the three rates have to agree with cycle(4). At namespace scope the
// string outlives the pointer the test takes from c_str().
const std::string kCycle4 =
    "spn [cycle4] { places: s1 = 4; s2 = 0; s3 = 0; transitions: "
    "t12 : [s1 >= 1] : [s1 - 1] & [s2 + 1] : 1.5 * s1; "
    "t23 : [s2 >= 1] : [s2 - 1] & [s3 + 1] : 2.0; "
    "t31 : [s3 >= 1] : [s3 - 1] & [s1 + 1] : 0.5; }";

// R coded from the models, the marking-dependent place at the root, above
// every cache level: R x and R^T x.
TEST(CacheReplay, ClosedFormsOfClassicChains) {
  kelvor::sidd::test::registerBlockSize();
  std::vector<ClosedForm> forms;
  forms.push_back(birthDeath("on/off",
                             "spn [onoff] { places: on = 0; off = 1; transitions: "
                             "up : [off >= 1] : [off - 1] & [on + 1] : 0.7; "
                             "down : [on >= 1] : [on - 1] & [off + 1] : 1.3 * on; }",
                             1, 0.7, [](uint32_t n) { return 1.3 * n; }));
  forms.push_back(birthDeath("M/M/1/5",
                             "spn [mm1k] { places: p = 0; free = 5; transitions: "
                             "arrive : [free >= 1] : [free - 1] & [p + 1] : 2.0; "
                             "serve : [p >= 1] : [p - 1] & [free + 1] : 3.0 * p; }",
                             5, 2.0, [](uint32_t n) { return 3.0 * n; }));
  // The service rate is capped at two tokens: 3.0 for n = 1 and 6.0 from n = 2 up to 6.
  forms.push_back(birthDeath("M/M/2/6",
                             "spn [mmc] { places: p = 0; free = 6; transitions: "
                             "arrive : [free >= 1] : [free - 1] & [p + 1] : 2.0; "
                             "serve : [p >= 1] : [p - 1] & [free + 1] : min(p, 2) * 3.0; }",
                             6, 2.0, [](uint32_t n) { return std::min(n, 2u) * 3.0; }));
  forms.push_back(cycle(4));
  forms.back().andl = kCycle4.c_str();
  for (const ClosedForm& form : forms) {
    RatedNet rn(WalkedNet::fromAndl(form.andl), RateKind::Given);
    const std::set<TMarking> reached = rn.n->explicitStates();
    // The closed form's entries use its own numbering, so the order of the reached states is
    // compared first; an assertion stops the test here, as products under different numberings
    // could not be compared.
    ASSERT_EQ(std::vector<TMarking>(reached.begin(), reached.end()), form.states) << form.name;
    const std::vector<double> x = randomVector(form.states.size(), 5);
    Vec xv = asVec(x);
    for (Mode m : {Mode::FwdMV, Mode::BwdMV}) {
      const std::vector<double> want = oracle(form.entries, m, x, {});
      for (uint32_t level = 1; level < rn.n->places(); ++level) {
        SCOPED_TRACE(std::string(form.name) + " " + modeName(m) + " cache level " + std::to_string(level));
        rn.initCaches(level);
        build(rn, m, level, rn.n->rs);
        expectNear(product(rn, m, level, rn.n->rs, xv), want);
        rn.deleteCaches(level);
      }
    }
  }
}

// Jobs over a partition of the states, caches built per block, write the
// rows of their own states: on 1 and 4 threads y is bitwise the product of
// one job over all states, since a row sums its transitions in list order.
TEST(CacheReplay, PartitionedJobsOnThreadsMatchOneJob) {
  kelvor::sidd::test::registerBlockSize();
  const std::string andl =
      "spn [cycle] { places: s1 = 12; s2 = 0; s3 = 0; transitions: "
      "t12 : [s1 >= 1] : [s1 - 1] & [s2 + 1] : 1.5 * s1 + s3; "
      "t23 : [s2 >= 1] : [s2 - 1] & [s3 + 1] : min(s2, 3) * 0.7; "
      "t31 : [s3 >= 1] : [s3 - 1] & [s1 + 1] : 0.5 * s2 + 0.1; }";
  for (RateKind kind : {RateKind::Given, RateKind::MassAction}) {
    RatedNet rn(WalkedNet::fromAndl(andl), kind);
    const std::set<TMarking> all = rn.n->explicitStates();
    const uint64_t states = all.size();
    Vec x = asVec(randomVector(states, 9));
    constexpr uint32_t kBlocks = 4;
    std::vector<std::set<TMarking>> parts(kBlocks);
    std::mt19937 gen(1);
    // Each state goes into exactly one block, so the blocks are disjoint and together cover all
    // states. The fixed seed keeps the split the same from run to run.
    for (const TMarking& m : all) parts[gen() % kBlocks].insert(m);
    // Held while the caches live: a set made again may get other nodes.
    std::vector<vesk::idd::Idd> blocks;
    for (const auto& p : parts) blocks.push_back(rn.n->asDD(p));
    for (Mode m : {Mode::FwdMV, Mode::BwdMV}) {
      for (uint32_t level = 0; level < rn.n->places(); ++level) {
        SCOPED_TRACE(std::string(modeName(m)) + " cache level " + std::to_string(level));
        rn.initCaches(level);
        build(rn, m, level, rn.n->rs);
        const std::vector<double> whole = product(rn, m, level, rn.n->rs, x);
        // The blocks are built on top of the caches for the whole set, without deleting in
        // between. All building ends before the first thread starts.
        for (const vesk::idd::Idd& b : blocks) build(rn, m, level, b);
        for (uint32_t threads : {1u, 4u}) {
          Vec y(states, true);
          for (uint64_t i = 0; i < states; ++i) y[i] = 0.0;
          std::vector<JobArg> args(kBlocks);
          std::vector<std::exception_ptr> errors(kBlocks);
          // An exception leaving a thread's function would terminate the process, so it is kept
          // for the main thread. Each job uses only its own slot in args and errors, which have
          // their full size beforehand, so the jobs need no lock for them.
          auto job = [&](uint32_t k) {
            try {
              args[k].x = &x;
              args[k].y = &y;
              args[k].cacheLevel = level;
              if (m == Mode::FwdMV) {
                rn.replay<ReplayFWDMV>(args[k], blocks[k]);
              } else {
                rn.replay<ReplayBWDMV>(args[k], blocks[k]);
              }
            } catch (...) {
              errors[k] = std::current_exception();
            }
          };
          std::vector<std::thread> pool;
          // Blocks are dealt out in strides: one thread runs blocks 0 to 3 in turn, four threads
          // run one each. t is captured by value because the loop goes on changing it while the
          // thread runs.
          for (uint32_t t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
              for (uint32_t k = t; k < kBlocks; k += threads) job(k);
            });
          // All threads are joined before errors or y are read, and before anything is rethrown,
          // since destroying a joinable thread terminates the process.
          for (std::thread& t : pool) t.join();
          for (auto& e : errors)
            if (e) std::rethrow_exception(e);
          const std::vector<double> got = asStd(y);
          for (uint64_t i = 0; i < states; ++i)
            EXPECT_EQ(got[i], whole[i]) << "row " << i << " on " << threads << " threads";
        }
        rn.deleteCaches(level);
      }
    }
  }
}

// Adds up the live instances over the six index data types; the test compares the sum with an
// earlier baseline.
uint64_t liveIndexData() {
  return kelvor::sidd::statsType1().instances + kelvor::sidd::statsType2().instances +
         kelvor::sidd::statsType3().instances + kelvor::sidd::statsType4().instances +
         kelvor::sidd::statsType5().instances + kelvor::sidd::statsType6().instances;
}

// An interrupt ends a building walk: the open groups die with the data
// objects, the lists stored before stay valid, and a later walk completes
// the caches; after deletion no entry or run is left.
TEST(CacheReplay, InterruptedBuildingLeavesValidCaches) {
  kelvor::sidd::test::registerBlockSize();
  RatedNet rn(WalkedNet::fromAndl(traversalNet("inhibitor_read").andl), RateKind::AllPlaces);
  const std::vector<RatedNet::Entry> r = rn.matrix();
  const std::vector<double> x = randomVector(rn.n->index->getStateNr(), 13);
  Vec xv = asVec(x);
  // The baselines are taken before this test initialises caches, so objects that were already
  // alive do not count as left over.
  const uint64_t entries0 = vesk::aux::Instances<CacheEntry_<unsigned long>>(), data0 = liveIndexData();
  for (uint32_t level = 1; level < rn.n->places(); ++level) {
    rn.initCaches(level);
    // The three interrupted walks run on the same caches, so each starts from whatever the ones
    // before it managed to store.
    for (uint64_t at : {4, 6, 9}) {
      InterruptingInit::visits = 0;
      InterruptingInit::interruptAt = at;
      // The extra parentheses keep the comma between the template arguments from splitting the
      // macro's argument.
      EXPECT_THROW((rn.build<kelvor::sidd::BuildALLFWDMV, InterruptingInit>(level, rn.n->rs)), vesk::exc::InterruptExc);
      // The flag is process-wide; left set, it would interrupt the following walk as well.
      PROG_WAS_INTERRUPTED = false;
    }
    InterruptingInit::interruptAt = 0;
    // The completing walk has to report every entry, including those in lists stored by the
    // interrupted walks.
    EXPECT_EQ(rn.build<kelvor::sidd::BuildALLFWDMV>(level, rn.n->rs), std::to_string(r.size()));
    expectNear(product(rn, Mode::FwdMV, level, rn.n->rs, xv), oracle(r, Mode::FwdMV, x, {}));
    rn.deleteCaches(level);
    EXPECT_EQ(vesk::aux::Instances<CacheEntry_<unsigned long>>(), entries0);
    EXPECT_EQ(liveIndexData(), data0);
  }
}

}  // namespace
