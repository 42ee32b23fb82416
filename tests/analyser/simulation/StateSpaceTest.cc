#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "analyser/simulation/StateSpace.h"
#include "common/functions/FunctionArgument.h"

namespace {

using kelvor::statespace::MarkingHash;
using kelvor::statespace::StateSpace;
using Counts = std::vector<unsigned>;

struct Payload {
  int value = 0;
};

// Every marking hashes alike, so each lookup meets a collision.
struct CollidingHash {
  uint64_t operator()(std::span<const unsigned>) const { return 42; }
};

template <class Hash = MarkingHash>
uint32_t put(StateSpace<Payload, Hash>& store, const Counts& counts) {
  return store.add(std::span<const unsigned>(counts));
}

std::vector<int> visitValues(const StateSpace<Payload>& store) {
  std::vector<int> seen;
  auto visitor = [&seen](const Payload& node) { seen.push_back(node.value); };
  store.accept(visitor);
  return seen;
}

// Values worked out by hand from the combining rule; the constant is added in
// 64 bits, so a count near 2^32 carries into bit 32.
TEST(MarkingHash, CombinesEveryCountWithTheGoldenRatioConstant) {
  struct Case {
    Counts counts;
    uint64_t hash;
  };
  const std::vector<Case> cases = {
      {{}, 0},
      {{0}, 0x9e3779b9},
      {{0, 0, 0}, 0xa16fb581eee},
      {{3, 1}, 0x28cd94be95},
      {{0xffffffff}, 0x19e3779b8},
  };
  for (const Case& c : cases) EXPECT_EQ(MarkingHash{}(c.counts), c.hash) << c.counts.size();
}

TEST(StateSpace, HandsOutIndicesInOrderAndFindsKnownMarkings) {
  StateSpace<Payload> store;
  EXPECT_EQ(put(store, {1, 0}), 0u);
  EXPECT_EQ(put(store, {0, 1}), 1u);
  store.node(0).value = 7;
  // The second add of a marking changes neither count nor the payload.
  EXPECT_EQ(put(store, {1, 0}), 0u);
  EXPECT_EQ(store.highWater(), 2u);
  EXPECT_EQ(store.activeCount(), 2u);
  EXPECT_EQ(store.node(0).value, 7);
  // A marking that is a prefix of another is a different one.
  EXPECT_EQ(put(store, {1}), 2u);
  EXPECT_EQ(std::vector<unsigned>(store.marking(1).begin(), store.marking(1).end()), (Counts{0, 1}));
}

// Places 0 to the largest place index make the marking, whatever the argument
// holds beyond.
TEST(StateSpace, ReadsAFunctionArgumentUpToItsLargestPlace) {
  StateSpace<Payload> store;
  vesk::functions::VectorBasedFunctionArgument marking;
  for (unsigned place = 0; place < 4; ++place) marking.add(place == 0 ? 2 : 5 * (place == 2), place);
  marking.setMaxVarId(2);
  EXPECT_EQ(store.add(marking), 0u);
  EXPECT_EQ(put(store, {2, 0, 5}), 0u);
  marking.set(1, 1);
  EXPECT_EQ(store.add(marking), 1u);
  EXPECT_EQ(std::vector<unsigned>(store.marking(1).begin(), store.marking(1).end()), (Counts{2, 1, 5}));
}

TEST(StateSpace, ReactivatesADeactivatedNodeWithItsPayload) {
  StateSpace<Payload> store;
  put(store, {1});
  put(store, {2});
  store.node(1).value = 9;
  store.deactivate(1);
  store.deactivate(1);
  EXPECT_FALSE(store.isActive(1));
  EXPECT_EQ(store.activeCount(), 1u);
  EXPECT_EQ(store.highWater(), 2u);
  EXPECT_EQ(put(store, {2}), 1u);
  EXPECT_TRUE(store.isActive(1));
  EXPECT_EQ(store.activeCount(), 2u);
  EXPECT_EQ(store.node(1).value, 9);
  // A deactivated index is never handed out again.
  store.deactivate(0);
  EXPECT_EQ(put(store, {3}), 2u);
}

// Markings whose hashes collide are told apart by their stored copies.
TEST(StateSpace, CollidingHashesKeepTheirOwnNodes) {
  StateSpace<Payload, CollidingHash> store;
  EXPECT_EQ(put(store, {1, 0}), 0u);
  EXPECT_EQ(put(store, {0, 1}), 1u);
  EXPECT_EQ(put(store, {2, 2}), 2u);
  EXPECT_EQ(put(store, {0, 1}), 1u);
  EXPECT_EQ(put(store, {1, 0}), 0u);
  EXPECT_EQ(store.highWater(), 3u);
  EXPECT_EQ(store.activeCount(), 3u);
  // Enough of them to make the index table grow on the way.
  for (unsigned i = 0; i < 3000; ++i) EXPECT_EQ(put(store, {i, 7}), 3 + i);
  for (unsigned i = 0; i < 3000; i += 7) EXPECT_EQ(put(store, {i, 7}), 3 + i);
  EXPECT_EQ(put(store, {2, 2}), 2u);
}

TEST(StateSpace, GrowsInStepsAndKeepsNodesInPlace) {
  StateSpace<Payload> store;
  EXPECT_EQ(store.storageSize(), 0u);
  put(store, {0});
  EXPECT_EQ(store.storageSize(), 10000u);
  Payload* first = &store.node(0);
  const unsigned* firstCounts = store.marking(0).data();
  for (unsigned i = 1; i < 10000; ++i) put(store, {i});
  EXPECT_EQ(store.storageSize(), 10000u);
  EXPECT_EQ(put(store, {10000}), 10000u);
  EXPECT_EQ(store.storageSize(), 20000u);
  for (unsigned i = 10001; i < 300000; ++i) put(store, {i, i});
  EXPECT_EQ(&store.node(0), first);
  EXPECT_EQ(store.marking(0).data(), firstCounts);
  EXPECT_EQ(store.marking(0)[0], 0u);
  EXPECT_EQ(put(store, {123, 123}), 300000u);
  EXPECT_EQ(put(store, {200000, 200000}), 200000u);
}

TEST(StateSpace, ClearStartsAgainFromIndexZero) {
  StateSpace<Payload> store;
  for (unsigned i = 0; i < 10001; ++i) put(store, {i});
  store.node(3).value = 5;
  store.clear();
  EXPECT_EQ(store.highWater(), 0u);
  EXPECT_EQ(store.activeCount(), 0u);
  EXPECT_EQ(store.storageSize(), 0u);
  EXPECT_EQ(put(store, {3}), 0u);
  EXPECT_EQ(store.node(0).value, 0);
  EXPECT_EQ(store.storageSize(), 10000u);
  EXPECT_EQ(store.highWater(), 1u);
  EXPECT_EQ(store.activeCount(), 1u);
}

TEST(StateSpace, AcceptVisitsActiveNodesInIndexOrder) {
  StateSpace<Payload> store;
  EXPECT_TRUE(visitValues(store).empty());
  for (unsigned i = 0; i < 5; ++i) store.node(put(store, {i})).value = int(i) * 10;
  store.deactivate(1);
  store.deactivate(3);
  EXPECT_EQ(visitValues(store), (std::vector<int>{0, 20, 40}));
}

}  // namespace
