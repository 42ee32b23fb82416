/*
 * Walks the decision diagram of a subset side by side with the indexed diagram of the full set and
 * checks the index handed over for each marking in the subset. The expected index is the marking's
 * position in the sorted full set, not in the subset. The same walk drives different visitors,
 * which collect indices, sum vector entries, attach labels or print markings; the printing one
 * also has the value of each level recorded before it is called. Visitors keep their results in
 * themselves or in containers they point to, so the tests read them after the walk.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <list>
#include <map>
#include <random>
#include <vector>

#include "Fixtures.h"
#include "analyser/auxi/Ordering.h"
#include "analyser/mult/ProbVector.h"
#include "analyser/net/ptnet/Place.h"
#include "analyser/sidd/MapLabels.h"
#include "analyser/sidd/PrintStates.h"
#include "analyser/sidd/StaticIdd.h"
#include "analyser/sidd/SumVector.h"
#include "common/idd/StateNr.h"

namespace {

using namespace kelvor::test;
using V = kelvor::mult::ProbVector<double, unsigned long>;

struct Collect {
  std::vector<uint64_t> seen;
  void operator()(uint64_t i) { seen.push_back(i); }
};

// The walked subsets of a fixture: the whole set, the empty set, random
// subsets, and the set without value 1 of its last variable (jumps).
std::vector<std::pair<std::string, Explicit>> subsetsOf(const Fixture& fx) {
  std::vector<std::pair<std::string, Explicit>> out = {{"whole", fx.states}, {"empty", {}}};
  // The fixed seed makes the random subsets repeatable. Both densities draw from the same
  // generator, so changing their order changes the subsets.
  std::mt19937 rng(11);
  for (double keep : {0.05, 0.5}) {
    std::bernoulli_distribution take(keep);
    Explicit e;
    for (const Marking& m : fx.states)
      if (take(rng)) e.insert(m);
    out.emplace_back("random " + std::to_string(keep), e);
  }
  Explicit holes;
  // The empty check comes first because back() needs at least one element, and a fixture without
  // variables has an empty marking.
  for (const Marking& m : fx.states)
    if (m.empty() || m.back() != 1) holes.insert(m);
  out.emplace_back("holes", holes);
  return out;
}

Idd asSet(const Fixture& fx, const Explicit& e) { return setOf(e, fx.vars); }

// The walk hands over exactly the oracle's indices, in increasing order;
// the sums and labels of the same walk agree with them.
TEST(IndexedTraverse, HandsOverExactlyTheSubsetsIndices) {
  forEachFixture([](Fixture& fx) {
    const Index idx(fx.set);
    // Three extra entries leave room for the offset 3 used in the sum: index i reads v[i + 3].
    V v(idx.getStateNr() + 3, false);
    testing::internal::CaptureStdout();
    v.create();
    testing::internal::GetCapturedStdout();
    // These values are multiples of 0.25 and small, so the sums are exact and can be compared for
    // equality.
    for (unsigned long i = 0; i < v.getSize(); ++i) v[i] = double(i % 97) + 0.25;
    std::map<Marking, uint64_t> rank;
    // The size is taken before the insertion, so the first marking gets 0, the second 1 and so on.
    for (const Marking& m : fx.states) rank.emplace(m, rank.size());
    for (const auto& [name, sub] : subsetsOf(fx)) {
      SCOPED_TRACE(name);
      const Idd set = asSet(fx, sub);
      ASSERT_EQ(vesk::idd::getStateNr(set).toString(false), std::to_string(sub.size()));
      std::vector<uint64_t> want;
      double sum = 1.5;
      for (const Marking& m : sub) {
        want.push_back(rank.at(m));
        sum += v[rank.at(m) + 3];
      }
      Collect c;
      // The call returns 1 when the root is itself the terminal 1, and 0 otherwise, even if
      // indices were handed over.
      EXPECT_EQ(idx.indexedTraverse_(set.getRoot(), idx.getRoot(), 0, c), set.getRoot() == 1 ? 1u : 0u);
      EXPECT_EQ(c.seen, want);
      kelvor::sidd::SumVector<V> s{1.5, &v, 3};
      idx.indexedTraverse_(set.getRoot(), idx.getRoot(), 0, s);
      EXPECT_EQ(s.sum, sum);
      std::map<unsigned long, std::list<int>> labels;
      kelvor::sidd::MapLabels<unsigned long> ml{&labels, 4};
      idx.indexedTraverse_(set.getRoot(), idx.getRoot(), 0, ml);
      // A second walk with a new label appends to the lists, so each one ends as 4, 9.
      ml.label = 9;
      idx.indexedTraverse_(set.getRoot(), idx.getRoot(), 0, ml);
      // Checked before the lookups because operator[] on the map inserts missing keys. Label keys
      // are the index plus one.
      ASSERT_EQ(labels.size(), want.size());
      for (uint64_t i : want) EXPECT_EQ(labels[i + 1], (std::list<int>{4, 9}));
    }
  });
}

// {(1,0), (2,1)}: x = 0 leads to 0, so the walk takes value 1's position
// from the second root edge (offset 2).
TEST(IndexedTraverse, WorkedExampleSubset) {
  auto fx = Fixture::ofSet("worked example", 2, kWorked);
  Index idx(fx->set);
  const Idd sub = buildSet({{1, 0}, {2, 1}});
  Collect c;
  idx.indexedTraverse_(sub.getRoot(), idx.getRoot(), 0, c);
  EXPECT_EQ(c.seen, (std::vector<uint64_t>{2, 4}));
  std::map<unsigned long, std::list<int>> labels;
  kelvor::sidd::MapLabels<unsigned long> ml{&labels, 3};
  idx.indexedTraverse_(fx->set.getRoot(), idx.getRoot(), 0, ml);
  // Index 0 is labelled under key 1.
  EXPECT_EQ(labels.begin()->first, 1u);
  EXPECT_EQ(labels.begin()->second, (std::list<int>{3}));
  // The one marking over no variables has index 0.
  auto none = Fixture::ofSet("no variables", 0, {}, [] { return Idd(Idd::ALL); });
  Index one(none->set);
  Collect c1;
  EXPECT_EQ(one.indexedTraverse_(1, one.getRoot(), 0, c1), 1u);
  EXPECT_EQ(c1.seen, (std::vector<uint64_t>{0}));
}

TEST(IndexedTraverse, PrintStatesAndPrintVector) {
  using kelvor::ptnet::Place;
  std::vector<std::unique_ptr<Place>> places;
  kelvor::aux::Ordering<const Place*> order(3);
  for (uint32_t k = 0; k < 3; ++k) {
    places.push_back(std::make_unique<Place>("p" + std::to_string(k), "p" + std::to_string(k), 0, false, 0));
    // The ordering holds plain pointers; the places themselves are owned by the vector above and
    // must outlive it.
    order.assign(k, places.back().get());
  }
  using PS = kelvor::sidd::PrintStates<unsigned long, kelvor::aux::Ordering<const Place*>>;
  struct Case {
    Marking m;
    std::string want;
  };
  // The separator only between two neighbouring marked places.
  const Case cases[] = {
      {{1, 3, 0}, "7 : (p0 : 1 , p1 : 3  )\n"},
      {{1, 0, 2}, "7 : (p0 : 1 p2 : 2  )\n"},
      {{0, 0, 0}, "7 : ( )\n"},
      {{4, 5, 6}, "7 : (p0 : 4 , p1 : 5 , p2 : 6  )\n"},
  };
  for (const Case& c : cases) {
    PS ps(std::cout, order);
    // Values are recorded per level first, and the call then prints them with the given index.
    // With 1, 0, 2 the unmarked middle place separates p0 from p2, so no comma appears.
    for (uint32_t k = 0; k < 3; ++k) ps.record(k, c.m[k]);
    testing::internal::CaptureStdout();
    ps(7);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.want);
  }
  {
    // Levels never recorded print as 0.
    PS ps(std::cout, order);
    testing::internal::CaptureStdout();
    ps(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "0 : ( )\n");
  }
  // Through the walk, which records each level's value.
  auto fx = Fixture::ofSet("three", 3, {{1, 3, 0}, {1, 0, 2}, {0, 0, 0}});
  Index idx(fx->set);
  PS ps(std::cout, order);
  testing::internal::CaptureStdout();
  idx.indexedTraverse_(fx->set.getRoot(), idx.getRoot(), 0, ps);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "0 : ( )\n1 : (p0 : 1 p2 : 2  )\n2 : (p0 : 1 , p1 : 3  )\n");
  // Entries are picked by index in the full set: (1, 0, 2) is 1 and (1, 3, 0) is 2, so p[0], which
  // belongs to (0, 0, 0), is not printed.
  double p[] = {0.5, -2, 1e-300};
  testing::internal::CaptureStdout();
  idx.printVector(buildSet({{1, 0, 2}, {1, 3, 0}}), p);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "$ [1]= -2.000000E+00\n$ [2]= 1.000000E-300\n");
}

}  // namespace
