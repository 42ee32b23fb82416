/*
 * Checks a priority queue of numbered items below a fixed capacity, each queued at most once with
 * a key that can change while it waits. With std::greater as comparison the smallest key is in
 * front. Failed calls are told apart by their message and must leave the queue as it was.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <map>
#include <random>

#include "analyser/auxi/IndexedPriorityQueue.h"
#include "common/exc/Exc.h"

namespace {

using Queue = kelvor::aux::IndexedPriorityQueue<double, std::greater<double>>;

// Returns the message of the Exc raised by f, or a marker if nothing is raised; other exceptions
// pass through.
template <class F>
std::string messageOf(F f) {
  try {
    f();
  } catch (const vesk::exc::Exc& e) {
    return e.getMsg();
  }
  return "<nothing raised>";
}

TEST(IndexedPriorityQueue, ErrorsLeaveTheQueueUnchanged) {
  Queue q(3, DBL_MAX);
  EXPECT_FALSE(q.contains(2));
  // Capacity 3 allows the items 0 to 2.
  EXPECT_EQ(messageOf([&] { q.contains(3); }), "Priority queue overflow \n");
  EXPECT_EQ(messageOf([&] { q.front(); }), "Priority queue underflow\n");
  EXPECT_EQ(messageOf([&] { q.frontKey(); }), "Priority queue underflow\n");
  EXPECT_EQ(messageOf([&] { q.delFront(); }), "Priority queue underflow\n");
  // Item 7 is also beyond the capacity, but emptiness is checked first, hence underflow and not
  // overflow.
  EXPECT_EQ(messageOf([&] { q.getKey(7); }), "Priority queue underflow\n");
  q.insert(0, 5);
  EXPECT_EQ(messageOf([&] { q.insert(0, 1); }), "item is already in Priority queue \n");
  EXPECT_EQ(messageOf([&] { q.insert(3, 1); }), "Priority queue overflow \n");
  EXPECT_EQ(messageOf([&] { q.getKey(3); }), "Priority queue overflow \n");
  EXPECT_EQ(messageOf([&] { q.getKey(1); }), "Item is not in Priority queue \n");
  EXPECT_EQ(messageOf([&] { q.change(3, 1); }), "Priority queue overflow \n");
  EXPECT_EQ(q.size(), 1u);
  // The refused insert(0, 1) must not have replaced the key 5.
  EXPECT_EQ(q.frontKey(), 5);
}

TEST(IndexedPriorityQueue, SmallestKeyInFrontAndChange) {
  Queue q(3, DBL_MAX);
  q.insert(0, 5);
  q.insert(1, 2);
  q.insert(2, 9);
  EXPECT_EQ(q.front(), 1u);
  EXPECT_EQ(q.frontKey(), 2);
  q.delFront();
  EXPECT_EQ(q.front(), 0u);
  EXPECT_FALSE(q.contains(1));
  // Item 2 drops from 9 to 1 and so passes item 0 with key 5.
  q.change(2, 1);
  EXPECT_EQ(q.front(), 2u);
  q.change(1, 0.5);  // not queued: inserted
  EXPECT_EQ(q.front(), 1u);
  EXPECT_EQ(q.getKey(0), 5);
  q.reset();
  EXPECT_EQ(q.size(), 0u);
  EXPECT_FALSE(q.contains(0));
}

TEST(IndexedPriorityQueue, EqualKeysKeepTheirOrder) {
  kelvor::aux::IndexedPriorityQueue<float, std::greater<float>> q(4, FLT_MAX);
  // Item 3 goes in first and must come out first, although its number is higher.
  q.insert(3, 1);
  q.insert(1, 1);
  EXPECT_EQ(q.front(), 3u);
  q.delFront();
  EXPECT_EQ(q.front(), 1u);
}

// Against a model: every step keeps the front at the smallest key, and the
// order of removal follows the keys.
TEST(IndexedPriorityQueue, AgreesWithAModelUnderRandomChanges) {
  // The fixed seed repeats the same sequence in each run, so a failure can be reproduced.
  std::mt19937 rng(7);
  const uint64_t n = 50;
  Queue q(n, DBL_MAX);
  std::map<uint64_t, double> model;
  for (int step = 0; step < 5000; ++step) {
    uint64_t item = rng() % n;
    double key = static_cast<double>(rng() % 1000);
    switch (rng() % 3) {
      case 0:
        q.change(item, key);
        model[item] = key;
        break;
      case 1:
        // Inserting a queued item would raise, so this step is skipped for it.
        if (!model.count(item)) {
          q.insert(item, key);
          model[item] = key;
        }
        break;
      default:
        if (!model.empty()) {
          uint64_t f = q.front();
          ASSERT_TRUE(model.count(f));
          // Other items may share the smallest key, so the front is not compared with one expected
          // item.
          for (const auto& [i, k] : model) ASSERT_LE(model[f], k);
          q.delFront();
          model.erase(f);
        }
    }
    ASSERT_EQ(q.size(), model.size());
    for (const auto& [i, k] : model) ASSERT_EQ(q.getKey(i), k);
  }
}

}  // namespace
