#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "BlockSizeOption.h"
#include "RatedNet.h"
#include "analyser/sidd/RowChange.h"
#include "analyser/sidd/TraverseInitRows.h"
#include "analyser/sidd/TraverseStateTransitions.h"

namespace kelvor::test {
using BlockBWD = kelvor::ctmc::Analysis<kelvor::ctmc::BasicPseudoGaussSeidelHomImpl<NoModel>,
                                        kelvor::sidd::BuildBLOCKBWDMV, void, void, void, void>;
using BlockFWDLin = kelvor::ctmc::Analysis<kelvor::ctmc::BasicPseudoGaussSeidelLinImpl<NoModel>,
                                           kelvor::sidd::BuildBLOCKFWDMVE, void, void, void, void>;
}  // namespace kelvor::test

namespace kelvor::sidd {
#define KELVOR_TEST_BLOCK_WALK(F)                                                                                   \
  template vesk::aux::LongInt StaticIdd_<unsigned long>::traverseStateTransitions<F, F, kelvor::test::ComputeData>( \
      const vesk::idd::Idd&, const vesk::idd::ALEl* const*, vesk::functions::FunctionArgument* const*,              \
      const vesk::ulist::UList&, const vesk::ulist::UList&, const vesk::ulist::UList&,                              \
      kelvor::test::ComputeData* const*) const;
KELVOR_TEST_BLOCK_WALK(kelvor::test::BlockBWD)
KELVOR_TEST_BLOCK_WALK(kelvor::test::BlockFWDLin)
}  // namespace kelvor::sidd

namespace {

using namespace kelvor::test;
using kelvor::sidd::rowChanged;

TEST(RowChange, TableOfChanges) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double old, now;
    bool changed;
    const char* why;
  };
  const Case cases[] = {
      {1.0, 1.0, false, "equal"},
      {1.0, 1.0 + 2e-6, true, "above the tolerance"},
      {1.0 + 2e-6, 1.0, true, "above, downwards"},
      {1.0, 1.0 + 5e-7, false, "below the tolerance"},
      {1e6 - 1.0, 1e6, false, "exactly the tolerance"},
      {0.0, 0.0, false, "0/0"},
      {1.0, 0.0, true, "infinite change"},
      {-2.0, 2.0, true, "sign change, divided by |new|"},
      {1.0, inf, false, "inf/inf"},
  };
  for (const Case& c : cases) EXPECT_EQ(rowChanged(c.old, c.now), c.changed) << c.why;
}

// Dyadic values keep the products exact, so the reference sums equal the
// replay's bit for bit whatever the order of the entries within a row.
std::vector<double> dyadic(uint64_t n, uint32_t seed) {
  std::vector<double> v(n);
  for (uint64_t i = 0; i < n; ++i) v[i] = 0.125 * static_cast<double>(1 + (i * 7 + seed) % 13);
  return v;
}

// The sweep written out: nodes are the runs of states sharing the places
// above the cache level, in index order; a node's rows get the products
// with x as it was when the node was reached, then the in-place update.
// Homogeneous: backward, x := s d when s > 0. Linear: forward with MVE's
// factors e, x := b + s.
struct Kind {
  bool linear;
  const std::vector<double>* b = nullptr;
  const std::vector<double>* e = nullptr;
};
bool referenceSweep(const std::vector<TMarking>& states, const std::vector<RatedNet::Entry>& r, uint32_t level,
                    double omega, std::vector<double>& x, const std::vector<double>& d, Kind kind = {false}) {
  std::map<uint64_t, std::vector<const RatedNet::Entry*>> byRow;  // backward: rows are targets
  for (const RatedNet::Entry& e : r) byRow[kind.linear ? e.row : e.col].push_back(&e);
  bool changed = false;
  uint64_t first = 0;
  while (first < states.size()) {
    uint64_t end = first + 1;
    auto prefix = [level](const TMarking& m) { return TMarking(m.begin(), m.begin() + level); };
    while (end < states.size() && prefix(states[end]) == prefix(states[first])) ++end;
    uint64_t rowCount = 0;
    for (uint64_t i = first; i < end; ++i)
      if (byRow.count(i)) rowCount = i - first + 1;
    std::vector<double> v(end - first, 0.0);
    for (uint64_t i = first; i < end; ++i)
      for (const RatedNet::Entry* e : byRow[i])
        v[i - first] += kind.linear ? x[e->col] * e->rate * (*kind.e)[i] : e->rate * x[e->row];
    for (uint64_t i = first; i < first + rowCount; ++i) {
      const double old = x[i];
      if (kind.linear || v[i - first] > 0) {
        const double target = kind.linear ? (*kind.b)[i] + v[i - first] : v[i - first] * d[i];
        x[i] = omega == 1.0 ? target : (1.0 - omega) * old + omega * target;
      }
      if (rowChanged(old, x[i])) changed = true;
    }
    first = end;
  }
  return changed;
}

struct BlockJob {
  BlockJob(const RatedNet& rn, uint32_t level, Vec& x, Vec& d, double omega, Vec* b = nullptr)
      : y(kelvor::sidd::SINode_<unsigned long>::maximalRowsInNode + 1, true) {
    for (uint64_t i = 0; i < y.getSize(); ++i) y[i] = 0.0;
    arg.x = &x;
    arg.y = &y;
    arg.diag = &d;
    arg.b = b;
    arg.cacheLevel = level;
    arg.omega = omega;
    for (uint32_t t = 0; t < rn.n->transitions(); ++t) {
      args.emplace_back(new vesk::functions::VectorBasedFunctionArgument());
      for (uint32_t i = 0; i < rn.n->places(); ++i) args.back()->add(0, i);
      objects.push_back(std::make_unique<ComputeData>(arg, args.back().get()));
      pointers.push_back(objects.back().get());
    }
    unused.assign(pointers.size(), nullptr);
    transitions = rn.n->allTransitions();
  }
  template <class F = BlockBWD>
  bool sweep(const RatedNet& rn, const vesk::idd::Idd& states) {
    constexpr bool backward = std::is_same_v<typename F::Firing, kelvor::ctmc::BWDFiring>;
    for (ComputeData* o : pointers) o->changed = false;
    rn.n->index->traverseStateTransitions<F, F, ComputeData>(states, rn.effects(backward), unused.data(), transitions,
                                                             noCopies, noCopies, pointers.data());
    return pointers[0]->changed;
  }
  Vec y;
  JobArg arg;
  std::vector<std::unique_ptr<vesk::functions::FunctionArgument>> args;
  std::vector<std::unique_ptr<ComputeData>> objects;
  std::vector<ComputeData*> pointers;
  // Made before the threads start: the lists' allocator is not shared.
  std::vector<vesk::functions::FunctionArgument*> unused;
  vesk::ulist::UList transitions;
  vesk::ulist::UList noCopies;
};

// Built over every set that a job will sweep.
template <class M = kelvor::sidd::BuildBLOCKBWDMV>
void buildBlockCaches(RatedNet& rn, uint32_t level, const std::vector<vesk::idd::Idd>& sets = {}) {
  rn.initCaches(level);
  if (sets.empty()) rn.build<M>(level, rn.n->rs);
  for (const vesk::idd::Idd& s : sets) rn.build<M>(level, s);
  kelvor::sidd::CreateRowInformation<SNode> rows(level);
  rn.n->index->simpleTraverse_(rn.n->index->getRoot(), rows);
  rn.n->index->unmark();
}

// One walk equals the reference sweep, x and changed, for both relaxation
// factors, on every net and cache level, over three sweeps.
TEST(BlockReplay, SweepEqualsTheReference) {
  kelvor::sidd::test::registerBlockSize();
  for (const TraversalNet& net : kTraversalNets) {
    for (RateKind kind : {RateKind::Given, RateKind::AllPlaces}) {
      RatedNet rn(WalkedNet::fromAndl(net.andl), kind);
      const std::vector<RatedNet::Entry> r = rn.matrix();
      const std::set<TMarking> set = rn.n->explicitStates();
      const std::vector<TMarking> states(set.begin(), set.end());
      const uint64_t n = states.size();
      for (uint32_t level = 0; level < rn.n->places(); ++level) {
        buildBlockCaches(rn, level);
        for (double omega : {1.0, 0.9}) {
          SCOPED_TRACE(std::string(net.name) + " rates " + std::to_string(static_cast<int>(kind)) + " level " +
                       std::to_string(level) + " omega " + std::to_string(omega));
          std::vector<double> want = dyadic(n, 3);
          const std::vector<double> d = dyadic(n, 5);
          Vec x(n, true), dv(n, true);
          for (uint64_t i = 0; i < n; ++i) {
            x[i] = want[i];
            dv[i] = d[i];
          }
          BlockJob job(rn, level, x, dv, omega);
          for (int sweep = 0; sweep < 3; ++sweep) {
            const bool wantChanged = referenceSweep(states, r, level, omega, want, d);
            EXPECT_EQ(job.sweep(rn, rn.n->rs), wantChanged) << "sweep " << sweep;
            // Exact while the values stay dyadic; a damped x rounds, and the
            // order of a row's terms then shows in the last bits.
            for (uint64_t i = 0; i < n; ++i) {
              if (omega == 1.0 || sweep == 0) {
                ASSERT_EQ(x[i], want[i]) << "sweep " << sweep << " row " << i;
              } else {
                ASSERT_NEAR(x[i], want[i], 1e-13 * std::fabs(want[i])) << "sweep " << sweep << " row " << i;
              }
            }
            for (uint64_t i = 0; i < job.y.getSize(); ++i) ASSERT_EQ(job.y[i], 0.0) << "y not cleared";
          }
        }
        rn.deleteCaches(level);
      }
    }
  }
}

// The linear kind (forward, MVE, x := b + s) over every net and level:
// the same walk, the same scratch vector, the other row update.
TEST(BlockReplay, LinearSweepEqualsTheReference) {
  kelvor::sidd::test::registerBlockSize();
  for (const TraversalNet& net : kTraversalNets) {
    RatedNet rn(WalkedNet::fromAndl(net.andl), RateKind::Given);
    const std::vector<RatedNet::Entry> r = rn.matrix();
    const std::set<TMarking> set = rn.n->explicitStates();
    const std::vector<TMarking> states(set.begin(), set.end());
    const uint64_t n = states.size();
    for (uint32_t level = 0; level < rn.n->places(); ++level) {
      buildBlockCaches<kelvor::sidd::BuildBLOCKFWDMVE>(rn, level);
      for (double omega : {1.0, 0.75}) {
        SCOPED_TRACE(std::string(net.name) + " level " + std::to_string(level) + " omega " + std::to_string(omega));
        std::vector<double> want = dyadic(n, 3);
        const std::vector<double> b = dyadic(n, 1), e = dyadic(n, 5);
        Vec x(n, true), bv(n, true), ev(n, true);
        for (uint64_t i = 0; i < n; ++i) {
          x[i] = want[i];
          bv[i] = b[i];
          ev[i] = e[i];
        }
        kelvor::ctmc::MVE::diag = &ev;
        BlockJob job(rn, level, x, ev, omega, &bv);
        for (int sweep = 0; sweep < 3; ++sweep) {
          const bool wantChanged = referenceSweep(states, r, level, omega, want, e, {true, &b, &e});
          EXPECT_EQ(job.sweep<BlockFWDLin>(rn, rn.n->rs), wantChanged) << "sweep " << sweep;
          for (uint64_t i = 0; i < n; ++i)
            ASSERT_NEAR(x[i], want[i], 1e-13 * std::fabs(want[i])) << "sweep " << sweep << " row " << i;
          for (uint64_t i = 0; i < job.y.getSize(); ++i) ASSERT_EQ(job.y[i], 0.0) << "y not cleared";
        }
        kelvor::ctmc::MVE::diag = nullptr;
      }
      rn.deleteCaches(level);
    }
  }
}

// A fixed point of the sweep reports no change.
TEST(BlockReplay, FixedPointIsUnchanged) {
  kelvor::sidd::test::registerBlockSize();
  RatedNet rn(WalkedNet::fromAndl(traversalNet("swap").andl), RateKind::Given);
  const uint64_t n = rn.n->index->getStateNr();
  buildBlockCaches(rn, 1);
  // The swap chain's stationary vector up to a factor, with D the inverted
  // exit rates: x = (R^T x) D.
  const std::vector<double> pi = {1.0, 2.0, 4.0};
  const std::vector<double> exits = {2.0, 3.0, 1.0};
  Vec x(n, true), d(n, true);
  for (uint64_t i = 0; i < n; ++i) {
    x[i] = pi[i];
    d[i] = 1.0 / exits[i];
  }
  BlockJob job(rn, 1, x, d, 1.0);
  EXPECT_FALSE(job.sweep(rn, rn.n->rs));
  for (uint64_t i = 0; i < n; ++i) EXPECT_DOUBLE_EQ(x[i], pi[i]);
  rn.deleteCaches(1);
}

// Four jobs over a partition of the states sweep x at once, each with its
// own row vector; repeated sweeps reach the sequential fixed point.
TEST(BlockReplay, ConcurrentJobsOverAPartition) {
  kelvor::sidd::test::registerBlockSize();
  RatedNet rn(WalkedNet::fromAndl(traversalNet("cycle").andl), RateKind::Given);
  const std::set<TMarking> set = rn.n->explicitStates();
  const std::vector<TMarking> states(set.begin(), set.end());
  const uint64_t n = states.size();
  const uint32_t level = 1;
  std::vector<double> exits(n, 0.0);
  for (const RatedNet::Entry& e : rn.matrix()) exits[e.row] += e.rate;
  std::vector<vesk::idd::Idd> parts;
  for (int p = 0; p < 4; ++p) {
    std::set<TMarking> part;
    for (uint64_t i = p; i < n; i += 4) part.insert(states[i]);
    parts.push_back(rn.n->asDD(part));
  }
  buildBlockCaches(rn, level, parts);
  Vec x(n, true), d(n, true);
  for (uint64_t i = 0; i < n; ++i) {
    x[i] = 1.0;
    d[i] = 1.0 / exits[i];
  }
  std::vector<std::unique_ptr<BlockJob>> jobs;
  for (int p = 0; p < 4; ++p) jobs.push_back(std::make_unique<BlockJob>(rn, level, x, d, 0.9));
  bool changed = true;
  for (int round = 0; round < 2000 && changed; ++round) {
    std::vector<char> flags(4, 0);
    std::vector<std::thread> threads;
    for (int p = 0; p < 4; ++p) threads.emplace_back([&, p] { flags[p] = jobs[p]->sweep(rn, parts[p]) ? 1 : 0; });
    for (std::thread& t : threads) t.join();
    changed = flags[0] || flags[1] || flags[2] || flags[3];
  }
  EXPECT_FALSE(changed);
  // The fixed point solves x = (R^T x) D: compare with its residual.
  std::vector<double> v(n, 0.0);
  for (const RatedNet::Entry& e : rn.matrix()) v[e.col] += e.rate * x[e.row];
  for (uint64_t i = 0; i < n; ++i) EXPECT_NEAR(v[i] * d[i], x[i], 1e-4 * x[i]) << "row " << i;
  rn.deleteCaches(level);
}

}  // namespace
