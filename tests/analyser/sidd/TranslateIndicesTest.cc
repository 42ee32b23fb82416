/*
 * Checks that values kept per state move correctly between the numberings of two indexes, one over
 * a set and one over a random half of it. The expected positions come from ranking the explicit
 * markings, independently of the diagrams.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "Fixtures.h"
#include "analyser/mult/ProbVector.h"
#include "analyser/sidd/StaticIdd.h"

namespace {

using namespace kelvor::test;
using V = kelvor::mult::ProbVector<double, unsigned long>;

// One draw is made per marking in iteration order, so a fixed seed repeats the same choice.
Explicit halfOf(const Explicit& all, uint32_t seed) {
  std::mt19937 rng(seed);
  std::bernoulli_distribution take(0.5);
  Explicit e;
  for (const Marking& m : all)
    if (take(rng)) e.insert(m);
  return e;
}

// The size is read before the insertion, so the first marking gets rank 0.
std::map<Marking, uint64_t> ranks(const Explicit& e) {
  std::map<Marking, uint64_t> r;
  for (const Marking& m : e) r.emplace(m, r.size());
  return r;
}

void quietCreate(V& v) {
  testing::internal::CaptureStdout();
  v.create();
  testing::internal::GetCapturedStdout();
}

// Between the index of a subset and the index of its superset, both ways:
// only the positions the walked set reaches are written.
TEST(TranslateIndices, BetweenAnIndexAndASupersetsIndex) {
  forEachFixture([](Fixture& fx) {
    const Explicit sub = halfOf(fx.states, 13);
    const Idd subSet = setOf(sub, fx.vars);
    const Index small(subSet);
    const Index large(fx.set);
    const auto rSmall = ranks(sub);
    const auto rLarge = ranks(fx.states);
    // Each walked set lies within sub, so both indexes number all of its markings.
    const std::pair<const char*, Explicit> walked[] = {{"subset", sub}, {"part", halfOf(sub, 17)}, {"empty", {}}};
    for (const auto& [name, w] : walked) {
      SCOPED_TRACE(name);
      const Idd set = setOf(w, fx.vars);
      for (bool toLarge : {true, false}) {
        const Index& from = toLarge ? small : large;
        const Index& to = toLarge ? large : small;
        const auto& rFrom = toLarge ? rSmall : rLarge;
        const auto& rTo = toLarge ? rLarge : rSmall;
        // The extra entry belongs to no state: the target's must keep its filler, and an empty set
        // still gets a vector of size 1.
        V source(from.getStateNr() + 1, false);
        V target(to.getStateNr() + 1, false);
        quietCreate(source);
        quietCreate(target);
        for (unsigned long i = 0; i < source.getSize(); ++i) source[i] = 2.0 * i + 0.5;
        target = -7.0;
        from.translateIndices(set, to, source, target);
        std::vector<uint64_t> map(to.getStateNr() + 1, 99);
        from.translateIndices(set, to, map.data());
        std::vector<double> wantTarget(target.getSize(), -7.0);
        std::vector<uint64_t> wantMap(map.size(), 99);
        for (const Marking& m : w) {
          wantTarget[rTo.at(m)] = source[rFrom.at(m)];
          // The map holds the source rank plus 1. If sub is the first and third of three states,
          // the third has ranks 1 and 2: towards the large index, target[2] becomes 2.5 and map[2]
          // becomes 2.
          wantMap[rTo.at(m)] = rFrom.at(m) + 1;
        }
        EXPECT_EQ(std::vector<double>(target.content(), target.content() + target.getSize()), wantTarget) << toLarge;
        EXPECT_EQ(map, wantMap) << toLarge;
      }
    }
  });
}

}  // namespace
