// Random sets against std::set: union, intersection, difference, size,
// membership and neighbours, and the normal form of every result.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <set>

#include "common/ds/IntSet.h"
#include "common/ds/IntSetRangeIterator.h"

namespace vesk::ds {
namespace {

using Model = std::set<int>;

// Values run from 0 to 39, few enough that random ranges often touch or overlap.
constexpr int kUniverse = 40;

// Asks for two values beyond each end as well, so a member outside the universe shows up as a
// difference.
Model members(const IntSet& s) {
  Model m;
  for (int v = -2; v < kUniverse + 2; ++v) {
    if (s.member(v)) m.insert(v);
  }
  return m;
}

// Ranges must ascend with at least one missing value between them: after 1..3 the next may start
// at 5, not at 4. Starting prevHi at -2 makes the first range begin at 0 or above.
void expectNormalForm(const IntSet& s) {
  int prevHi = -2;
  for (IntSetRangeIterator it(s); it(); ++it) {
    EXPECT_LE(it.min(), it.max());
    EXPECT_GT(it.min(), prevHi + 1) << "ranges touch or overlap in " << s;
    prevHi = it.max();
  }
}

// Size, bounds and text are checked apart from membership, since each could be wrong while
// member() is right. An empty set has no bounds to compare.
void expectMatches(const IntSet& s, const Model& m) {
  EXPECT_EQ(members(s), m) << s;
  EXPECT_EQ(s.size(), m.size());
  expectNormalForm(s);
  if (!m.empty()) {
    EXPECT_EQ(s.min(), *m.begin());
    EXPECT_EQ(s.max(), *m.rbegin());
  }
  EXPECT_EQ(IntSet(s.toString()), s);
}

// A v outside the set is treated like the last member: the answer is the smallest member if
// cyclic, else -1.
int modelSucc(const Model& m, int v, bool cyclic) {
  const auto it = m.find(v);
  if (it != m.end() && std::next(it) != m.end()) return *std::next(it);
  return cyclic && !m.empty() ? *m.begin() : -1;
}

// Not the mirror of modelSucc: a v outside the set gives the largest member even when cyclic is
// false.
int modelPred(const Model& m, int v, bool cyclic) {
  if (m.empty()) return -1;
  const auto it = m.find(v);
  if (it == m.end()) return *m.rbegin();
  if (it == m.begin()) return cyclic ? *m.rbegin() : -1;
  return *std::prev(it);
}

// The seed fixes the engine's numbers, but uniform_int_distribution may map them differently in
// another standard library, so a failing round number is only repeatable with the same one.
class RandomSets {
 public:
  explicit RandomSets(unsigned seed) : rng_(seed) {}

  // Puts up to five ranges of at most seven values into both sets. Zero pieces give the empty set.
  std::pair<IntSet, Model> make() {
    IntSet s;
    Model m;
    const int pieces = pick(0, 5);
    for (int k = 0; k < pieces; ++k) {
      const int lo = pick(0, kUniverse - 1);
      const int hi = std::min(kUniverse - 1, lo + pick(0, 6));
      s.insert(lo, hi);
      for (int v = lo; v <= hi; ++v) m.insert(v);
    }
    return {s, m};
  }

  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

 private:
  std::mt19937 rng_;
};

TEST(IntSetModelTest, OperationsAgreeWithStdSet) {
  RandomSets gen(7);
  for (int round = 0; round < 3000; ++round) {
    SCOPED_TRACE(round);
    auto [a, ma] = gen.make();
    auto [b, mb] = gen.make();
    // About one round in ten uses equal operands, which independent random sets would seldom be.
    if (gen.pick(0, 9) == 0) b = a, mb = ma;
    expectMatches(a, ma);

    Model mu, mi, md;
    std::set_union(ma.begin(), ma.end(), mb.begin(), mb.end(), std::inserter(mu, mu.end()));
    std::set_intersection(ma.begin(), ma.end(), mb.begin(), mb.end(), std::inserter(mi, mi.end()));
    std::set_difference(ma.begin(), ma.end(), mb.begin(), mb.end(), std::inserter(md, md.end()));
    expectMatches(a + b, mu);
    expectMatches(a * b, mi);
    expectMatches(a - b, md);
    EXPECT_EQ(a == b, ma == mb);

    // In place, on a shared copy: the original must not change.
    IntSet c = a;
    // Taking b out and adding it back gives the union, (a - b) + b = a + b, hence the comparison
    // with mu.
    c -= b;
    c += b;
    expectMatches(c, mu);
    expectMatches(a, ma);
    expectMatches(b, mb);

    IntSet flat = a;
    flat.setCyclic(false);
    // -1 and 40 are never members and test the answers for values outside the set.
    for (int v = -1; v <= kUniverse; ++v) {
      ASSERT_EQ(a.succ(v), modelSucc(ma, v, true)) << a << " succ " << v;
      ASSERT_EQ(a.pred(v), modelPred(ma, v, true)) << a << " pred " << v;
      ASSERT_EQ(flat.succ(v), modelSucc(ma, v, false)) << a << " succ " << v;
      ASSERT_EQ(flat.pred(v), modelPred(ma, v, false)) << a << " pred " << v;
    }
    // The EXPECT checks let the loop go on, so this stops after the first bad round.
    if (testing::Test::HasFailure()) return;
  }
}

}  // namespace
}  // namespace vesk::ds
