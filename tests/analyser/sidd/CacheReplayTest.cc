#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BlockSizeOption.h"
#include "RatedNet.h"
#include "analyser/sidd/TraverseCountTransitions.h"
#include "analyser/sidd/TraverseStateTransitions.h"
#include "common/auxi/Instances.h"

namespace kelvor::sidd {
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

using namespace kelvor::test;
using kelvor::sidd::CacheEntry_;
using kelvor::sidd::CountTransitionsData;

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
    switch (m) {
      case Mode::FwdMV: y[e.row] += e.rate * x[e.col]; break;
      case Mode::FwdMVE: y[e.row] += e.rate * x[e.col] * d[e.row]; break;
      case Mode::FwdRS: y[e.row] += e.rate; break;
      case Mode::BwdMV: y[e.col] += e.rate * x[e.row]; break;
    }
  }
  return y;
}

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
  for (uint64_t i = 0; i < y.getSize(); ++i) y[i] = 0.0;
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

std::string build(RatedNet& rn, Mode m, uint32_t level, const vesk::idd::Idd& states) {
  switch (m) {
    case Mode::FwdMV: return rn.build<kelvor::sidd::BuildALLFWDMV>(level, states);
    case Mode::FwdMVE: return rn.build<kelvor::sidd::BuildALLFWDMVE>(level, states);
    case Mode::FwdRS: return rn.build<kelvor::sidd::BuildALLFWDRS>(level, states);
    case Mode::BwdMV: return rn.build<kelvor::sidd::BuildALLBWDMV>(level, states);
  }
  return "";
}

std::string count(RatedNet& rn, bool backward, uint32_t level) {
  std::vector<CountTransitionsData> objects(rn.n->transitions(), CountTransitionsData(level));
  std::vector<CountTransitionsData*> pointers;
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
      kelvor::ctmc::MVE::diag = &dv;
      for (Mode m : {Mode::FwdMV, Mode::FwdMVE, Mode::FwdRS, Mode::BwdMV}) {
        const bool backward = m == Mode::BwdMV;
        // The reverse of a reset is refused.
        if (backward && std::string(net.name) == "reset") continue;
        const std::vector<double> want = oracle(r, m, x, d);
        for (uint32_t level = 0; level < rn.n->places(); ++level) {
          SCOPED_TRACE(std::string(net.name) + " rates " + std::to_string(static_cast<int>(kind)) + " " + modeName(m) +
                       " cache level " + std::to_string(level));
          const std::string counted = count(rn, backward, level);
          EXPECT_EQ(counted, std::to_string(r.size()));
          rn.initCaches(level);
          EXPECT_EQ(build(rn, m, level, rn.n->rs), counted);
          const uint64_t entries = vesk::aux::Instances<CacheEntry_<unsigned long>>();
          EXPECT_EQ(build(rn, m, level, rn.n->rs), counted);
          EXPECT_EQ(vesk::aux::Instances<CacheEntry_<unsigned long>>(), entries) << "the second walk stored entries";
          expectNear(product(rn, m, level, rn.n->rs, xv), want);

          const double c = 0.37;
          rn.scaleCaches(level, c);
          std::vector<double> scaled = want;
          for (double& v : scaled) v *= c;
          expectNear(product(rn, m, level, rn.n->rs, xv), scaled);
          rn.deleteCaches(level);
        }
      }
      kelvor::ctmc::MVE::diag = nullptr;
    }
  }
}

}  // namespace
