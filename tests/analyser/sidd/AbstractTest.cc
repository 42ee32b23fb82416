/*
 * Checks the index's abstract() call, which picks states out of a set by their index, against sets
 * computed state by state from an explicit list. Values come from a vector with one entry per
 * state, and a functor, either a comparison with a threshold or a countdown of states, decides
 * which are kept. The explicit list runs in index order, so position i in it belongs to entry i of
 * the vector. The last test repeats both functors with an exhausted node table, where creating the
 * result first has to trigger a collection.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "Fixtures.h"
#include "analyser/mult/ProbVector.h"
#include "analyser/sidd/AbstractAmountOfStates.h"
#include "analyser/sidd/Compare.h"
#include "analyser/sidd/StaticIdd.h"
#include "common/exc/Exc.h"
#include "common/functions/eval/Comparison.h"

namespace {

using namespace kelvor::test;
using V = kelvor::mult::ProbVector<double, unsigned long>;
namespace fn = vesk::functions;

enum class Op { L, LE, G, GE, EQ, NE };
const Op kOps[] = {Op::L, Op::LE, Op::G, Op::GE, Op::EQ, Op::NE};
const char* const kOpNames[] = {"L", "LE", "G", "GE", "EQ", "NE"};

// The table of the comparisons, written out: relative tolerance 2^-52,
// absolute when the threshold is 0; a NaN is never close.
bool satisfies(Op op, double x, double t) {
  // Dividing by 1 for t = 0 turns the relative distance into an absolute one and avoids 0/0. For t
  // = 1, x = 1 + 1e-15 gives about 1.1e-15 and is not close; for t = 0, x = 1e-300 is close
  // although it is greater than 0, so G rejects it and GE accepts it.
  const double d = std::fabs((x - t) / (t != 0.0 ? t : 1.0));
  const bool close = d < 2.220446049250313e-16;
  switch (op) {
    case Op::L: return x < t && !close;
    case Op::LE: return x < t || close;
    case Op::G: return x > t && !close;
    case Op::GE: return x > t || close;
    case Op::EQ: return close;
    case Op::NE: return !close;
  }
  return false;
}

// The comparison is a template argument of Compare, so each operator is an instantiation of its
// own; abstractWith maps the runtime value to it.
template <class O>
Idd abstractBy(const Index& idx, const Idd& set, V& v, double t) {
  kelvor::sidd::Compare<V, O> c(v, t);
  return idx.abstract(set, c);
}

Idd abstractWith(Op op, const Index& idx, const Idd& set, V& v, double t) {
  switch (op) {
    case Op::L: return abstractBy<fn::L<double>>(idx, set, v, t);
    case Op::LE: return abstractBy<fn::LE<double>>(idx, set, v, t);
    case Op::G: return abstractBy<fn::G<double>>(idx, set, v, t);
    case Op::GE: return abstractBy<fn::GE<double>>(idx, set, v, t);
    case Op::EQ: return abstractBy<fn::EQ<double>>(idx, set, v, t);
    case Op::NE: return abstractBy<fn::NE<double>>(idx, set, v, t);
  }
  return Idd();
}

// Entries drawn in runs from values at, near and far from t, NaN and
// values next to 0; longer runs let whole blocks be uniform.
void fill(V& v, double t, uint32_t seed, unsigned maxRun) {
  // The same seed, threshold and maxRun give the same contents, so a failure can be repeated.
  // maxRun must be at least 1, because the run length is drawn from 1 to maxRun.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double scale = t != 0.0 ? std::fabs(t) : 1.0;
  // The offsets lie on both sides of the tolerance: 0.9e-16 of the scale counts as equal to t,
  // 1e-15 does not. With t = 0 the scale is 1, so the offsets are then absolute.
  const double pool[] = {t,
                         t + 0.9e-16 * scale,
                         t - 0.9e-16 * scale,
                         t + 1e-15 * scale,
                         t - 1e-15 * scale,
                         nan,
                         0.0,
                         1e-300,
                         -1e-300,
                         1.0,
                         0.5,
                         2.0,
                         -1};
  std::mt19937 rng(seed);
  std::uniform_int_distribution<unsigned> pick(0, std::size(pool) - 1);
  std::uniform_int_distribution<unsigned> run(1, maxRun);
  for (unsigned long i = 0; i < v.getSize();) {
    const double x = pool[pick(rng)];
    // The second condition cuts the last run off at the end of the vector.
    for (unsigned n = run(rng); n > 0 && i < v.getSize(); --n) v[i++] = x;
  }
}

// Gives a vector with one entry per state of the index. What create() prints is captured and
// dropped; gtest allows one stdout capture at a time, so this must not be called while another one
// is open.
V vectorFor(const Index& idx) {
  V v(idx.getStateNr(), false);
  testing::internal::CaptureStdout();
  v.create();
  testing::internal::GetCapturedStdout();
  return v;
}

// The states of all (in index order) that sub holds and keep accepts by
// index, entry by entry.
Explicit expected(const Explicit& all, const std::vector<bool>& sub, const std::function<bool(uint64_t)>& keep) {
  Explicit e;
  uint64_t i = 0;
  // i advances for states outside sub too, because it is the state's index in the whole set and
  // not its rank within sub. The states arrive in ascending order, so inserting at the end is a
  // correct hint.
  for (const Marking& m : all) {
    if (sub[i] && keep(i)) e.insert(e.end(), m);
    ++i;
  }
  return e;
}

std::vector<bool> member(const Explicit& all, const Explicit& sub) {
  std::vector<bool> in;
  for (const Marking& m : all) in.push_back(sub.count(m) > 0);
  return in;
}

Explicit halfOf(const Explicit& all, uint32_t seed) {
  std::mt19937 rng(seed);
  std::bernoulli_distribution take(0.5);
  Explicit e;
  for (const Marking& m : all)
    if (take(rng)) e.insert(m);
  return e;
}

TEST(Abstract, CompareGivesTheTablesSet) {
  forEachFixture([](Fixture& fx) {
    const Index idx(fx.set);
    // An empty set has no entries to compare, so the fixture is skipped.
    if (idx.getStateNr() == 0) return;
    V v = vectorFor(idx);
    const Explicit half = halfOf(fx.states, 3);
    const std::pair<const char*, const Explicit*> walked[] = {{"whole", &fx.states}, {"half", &half}};
    // Membership is worked out once per set, parallel to walked: in[0] is true throughout, in[1]
    // marks the states of half.
    const std::vector<bool> in[] = {member(fx.states, fx.states), member(fx.states, half)};
    for (double t : {0.0, 1.0, 0.5}) {
      // Runs of length 1 mix the values state by state, runs of up to 300 can make whole nodes
      // uniform, and 0 stands for a vector filled with t, since fill cannot take 0.
      for (unsigned maxRun : {1u, 4u, 300u, 0u}) {
        if (maxRun == 0) {
          v = t;  // one run of t
        } else {
          fill(v, t, maxRun, maxRun);
        }
        for (unsigned w = 0; w < 2; ++w) {
          const auto& [name, sub] = walked[w];
          // The index still covers all states when only half of them are walked, so the walk has
          // to skip the indices of the states left out to stay aligned with v.
          const Idd set = setOf(*sub, fx.vars);
          for (Op op : kOps) {
            const Idd want =
                setOf(expected(fx.states, in[w], [&](uint64_t i) { return satisfies(op, v[i], t); }), fx.vars);
            EXPECT_TRUE(vesk::idd::equal(abstractWith(op, idx, set, v, t), want))
                << kOpNames[static_cast<int>(op)] << " t=" << t << " run " << maxRun << " " << name;
          }
        }
      }
    }
  });
}

TEST(Abstract, CompareRunsAndEdgeValues) {
  auto fx = Fixture::ofSet("worked example", 2, kWorked);
  const Index idx(fx->set);
  V v = vectorFor(idx);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The entries belong to (0,0), (0,1), (1,0), (2,0) and (2,1), in this order.
  const double x[] = {1e-300, 0, nan, 2, 3};
  for (unsigned long i = 0; i < 5; ++i) v[i] = x[i];
  // Against 0: 1e-300 equals 0; the NaN satisfies only NE.
  kelvor::sidd::Compare<V, fn::G<double>> g(v, 0.0);
  // Entries 3 and 4 satisfy G and form the longest satisfying run, 2; entries 0 to 2 fail it, the
  // NaN among them, which gives 3.
  EXPECT_EQ(g.longestSatisfying(), 2u);
  EXPECT_EQ(g.longestNonSatisfying(), 3u);
  EXPECT_TRUE(vesk::idd::equal(idx.abstract(fx->set, g), setOf({{2, 0}, {2, 1}}, 2)));
  kelvor::sidd::Compare<V, fn::EQ<double>> eq(v, 0.0);
  EXPECT_TRUE(vesk::idd::equal(idx.abstract(fx->set, eq), setOf({{0, 0}, {0, 1}}, 2)));
  kelvor::sidd::Compare<V, fn::NE<double>> ne(v, 0.0);
  EXPECT_TRUE(vesk::idd::equal(idx.abstract(fx->set, ne), setOf({{1, 0}, {2, 0}, {2, 1}}, 2)));
  kelvor::sidd::Compare<V, fn::GE<double>> ge(v, 0.0);
  EXPECT_TRUE(vesk::idd::equal(idx.abstract(fx->set, ge), setOf({{0, 0}, {0, 1}, {2, 0}, {2, 1}}, 2)));
}

TEST(Abstract, FirstStatesInIndexOrder) {
  {
    auto fx = Fixture::ofSet("worked example", 2, kWorked);
    const Index idx(fx->set);
    // The functor counts its amount down as states are taken, so it is used up by one call and
    // each call here gets a new one. Two states out of five leave 0; an amount of 10 takes all
    // five and leaves 5.
    kelvor::sidd::AbstractAmountOfStates_<unsigned long> two(2);
    EXPECT_TRUE(vesk::idd::equal(idx.abstract(fx->set, two), setOf({{0, 0}, {0, 1}}, 2)));
    EXPECT_EQ(two.amount, 0u);
    kelvor::sidd::AbstractAmountOfStates_<unsigned long> ten(10);
    EXPECT_TRUE(vesk::idd::equal(idx.abstract(fx->set, ten), fx->set));
    EXPECT_EQ(ten.amount, 5u);
  }
  forEachFixture([](Fixture& fx) {
    const Index idx(fx.set);
    const Explicit half = halfOf(fx.states, 5);
    for (const Explicit* sub : {static_cast<const Explicit*>(&fx.states), &half}) {
      const Idd set = setOf(*sub, fx.vars);
      // The amounts cover nothing, a few, half, exactly all and more than all; a small set may
      // repeat some of them, which does no harm.
      for (uint64_t n : {uint64_t(0), uint64_t(1), uint64_t(3), sub->size() / 2, sub->size(), sub->size() + 5}) {
        Explicit first;
        for (const Marking& m : *sub)
          if (first.size() < n) first.insert(m);
        kelvor::sidd::AbstractAmountOfStates_<unsigned long> f(n);
        EXPECT_TRUE(vesk::idd::equal(idx.abstract(set, f), setOf(first, fx.vars))) << n;
        // first never holds more than n states, so the unsigned difference cannot wrap.
        EXPECT_EQ(f.amount, n - first.size());
      }
    }
  });
}

// Fills the node table with garbage: live handles until the package gives
// up, then released without a collection.
void exhaustNodeTable(uint32_t vars) {
  std::vector<Idd> junk;
  testing::internal::CaptureStdout();
  try {
    // Every k has a new constant, so each step asks for a different node, and the handles in junk
    // keep the earlier ones alive. The loop has no other end than the exception; vars must not be
    // 0.
    for (uint32_t k = 0;; ++k) junk.push_back(Idd(Idd::EQUAL, k % vars, 1000 + k));
  } catch (const vesk::exc::NoFreeExc&) {
  }
  // Releasing the handles only makes the nodes collectable. They still occupy the table, so the
  // next creation of a node has to collect first.
  junk.clear();
  testing::internal::GetCapturedStdout();
}

size_t count(const std::string& s, const std::string& what) {
  size_t n = 0;
  // The search resumes one character after the last hit, so overlapping occurrences would count as
  // well.
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

// A full table is collected once ("gc") and the result is complete; the
// first states taken by the failed attempt are not lost.
TEST(Abstract, FullNodeTableIsCollectedOnce) {
  const Explicit states = randomStates(9, 4, 5, 0.4);
  auto fx = Fixture::ofSet("small table", 4, states, nullptr, 1500);
  const Index idx(fx->set);
  V v = vectorFor(idx);
  fill(v, 0.5, 2, 3);
  // The wanted diagrams are built only afterwards: nodes that exist already
  // would be found instead of created.
  const Explicit want =
      expected(states, member(states, states), [&](uint64_t i) { return satisfies(Op::G, v[i], 0.5); });
  Explicit first;
  for (const Marking& m : states)
    if (first.size() < states.size() / 2) first.insert(m);
  // run is a closure because the functor has to be built and applied after the table has been
  // exhausted; want refers to a set that outlives the cases.
  struct Case {
    const char* name;
    std::function<Idd()> run;
    const Explicit& want;
  };
  const Case cases[] = {
      {"compare",
       [&] {
         kelvor::sidd::Compare<V, fn::G<double>> g(v, 0.5);
         return idx.abstract(fx->set, g);
       },
       want},
      {"amount",
       [&] {
         // Built inside the closure, so the countdown starts at the full amount.
         kelvor::sidd::AbstractAmountOfStates_<unsigned long> f(states.size() / 2);
         return idx.abstract(fx->set, f);
       },
       first},
  };
  for (const Case& c : cases) {
    exhaustNodeTable(4);
    testing::internal::CaptureStdout();
    const Idd got = c.run();
    const std::string out = testing::internal::GetCapturedStdout();
    // rfind with position 0 tests for a prefix: the collection must be the first thing printed.
    // Since "gc\n" may occur once only, the "before gc" text is not directly followed by a line
    // end.
    EXPECT_EQ(out.rfind("gc\n", 0), 0u) << c.name << ": " << out;
    EXPECT_EQ(count(out, "gc\n"), 1u) << c.name << ": " << out;
    EXPECT_EQ(count(out, "before gc"), 1u) << c.name;
    EXPECT_TRUE(vesk::idd::equal(got, setOf(c.want, 4))) << c.name;
  }
}

}  // namespace
