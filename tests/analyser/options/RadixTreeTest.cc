/*
 * Builds small radix trees from strings to ints and compares insertion, prefix search and longest
 * match with expected keys and values. Two helpers translate between lists of keys and trees, so
 * most cases are plain table rows. Each case starts with an empty tree, and keys are stored in
 * varying orders because results must not depend on the order of insertion.
 */
#include "analyser/options/RadixTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tree = radix_tree<std::string, int>;

// Keeps the order in which prefix_match delivers the entries, so callers can check that order too.
std::vector<std::string> keysWithPrefix(const Tree& tree, const std::string& prefix) {
  std::vector<radix_tree_it<std::string, int>> found;
  tree.prefix_match(prefix, found);
  std::vector<std::string> keys;
  for (const auto& it : found) keys.push_back(it->first);
  return keys;
}

void insertAll(Tree& tree, const std::vector<std::string>& keys) {
  // Each value is the key's position in the list.
  int value = 0;
  for (const std::string& key : keys) tree.insert({key, value++});
}

using Keys = std::vector<std::string>;

TEST(RadixTree, PrefixMatchListsKeysInLabelOrder) {
  struct Case {
    Keys stored;
    std::string prefix;
    Keys expected;
  };
  // A key precedes its extensions, and '-' sorts before 'i', which puts trans-order ahead of
  // transient. A prefix need not be a stored key: with abc and abd, "ab" finds both. One that runs
  // past the end of a key, such as "xy" for x, finds nothing.
  const std::vector<Case> cases = {
      {{"ab", "abc", "b"}, "", {"ab", "abc", "b"}},
      {{"ab", "abc", "b"}, "a", {"ab", "abc"}},
      {{"ab", "abc", "b"}, "ab", {"ab", "abc"}},
      {{"ab", "abc", "b"}, "abc", {"abc"}},
      {{"ab", "abc", "b"}, "abd", {}},
      {{"ab", "abc", "b"}, "c", {}},
      {{"b", "abc", "ab"}, "", {"ab", "abc", "b"}},
      {{"trans-order", "transient"}, "trans", {"trans-order", "transient"}},
      {{"trans-order", "transient"}, "transi", {"transient"}},
      {{"trans-order", "transient"}, "trans-o", {"trans-order"}},
      {{"trans-order", "transient"}, "trans-order-x", {}},
      {{"trans-order", "transient"}, "transientx", {}},
      {{"abc", "ab", "abd"}, "ab", {"ab", "abc", "abd"}},
      {{"abc", "ab", "abd"}, "abd", {"abd"}},
      {{"abc", "abd"}, "ab", {"abc", "abd"}},
      {{"x"}, "xy", {}},
      {{}, "", {}},
  };
  for (const Case& c : cases) {
    Tree tree;
    insertAll(tree, c.stored);
    EXPECT_EQ(keysWithPrefix(tree, c.prefix), c.expected) << "prefix \"" << c.prefix << "\"";
  }
}

TEST(RadixTree, SecondInsertKeepsFirstValue) {
  Tree tree;
  EXPECT_TRUE(tree.insert({"ab", 1}).second);
  EXPECT_TRUE(tree.insert({"abc", 2}).second);
  auto again = tree.insert({"ab", 7});
  EXPECT_FALSE(again.second);
  // The iterator of a refused insert points to the entry already stored, so it shows 1 and not 7.
  EXPECT_EQ(again.first->second, 1);
  EXPECT_EQ(tree.size(), 2u);
}

TEST(RadixTree, SplitEdgeKeepsEveryKeyAndValue) {
  Tree tree;
  tree.insert({"abc", 1});
  // Each shorter key cuts an existing edge: ab splits abc, and later a splits ab. Values have to
  // stay with their keys through both cuts.
  tree.insert({"ab", 2});
  tree.insert({"abd", 3});
  tree.insert({"a", 4});
  tree.insert({"b", 5});
  std::vector<radix_tree_it<std::string, int>> found;
  tree.prefix_match("", found);
  std::vector<std::pair<std::string, int>> pairs;
  for (const auto& it : found) pairs.emplace_back(it->first, it->second);
  const std::vector<std::pair<std::string, int>> expected = {{"a", 4}, {"ab", 2}, {"abc", 1}, {"abd", 3}, {"b", 5}};
  EXPECT_EQ(pairs, expected);
  EXPECT_EQ(tree.size(), 5u);
}

TEST(RadixTree, LongestMatchFindsLongestStoredBeginning) {
  struct Case {
    Keys stored;
    std::string key;
    std::string expected;  // empty: no result
  };
  // Only stored keys count, not shared beginnings: abc and abd have "ab" in common, but "abx" gets
  // no result. "netA" ends inside netA1 and therefore falls back to net.
  const std::vector<Case> cases = {
      {{"ab", "abc"}, "abcz", "abc"},
      {{"ab", "abc"}, "abz", "ab"},
      {{"ab", "abc"}, "abc", "abc"},
      {{"ab", "abc"}, "ab", "ab"},
      {{"ab", "abc"}, "a", ""},
      {{"ab"}, "b", ""},
      {{"abc", "abd"}, "abx", ""},
      {{"net", "netA1", "netB"}, "netA12", "netA1"},
      {{"net", "netA1", "netB"}, "netA", "net"},
      {{}, "x", ""},
  };
  for (const Case& c : cases) {
    Tree tree;
    insertAll(tree, c.stored);
    auto it = tree.longest_match(c.key);
    if (c.expected.empty()) {
      EXPECT_FALSE(it) << c.key;
    } else {
      // Stops the test here on failure, as the next line dereferences the iterator.
      ASSERT_TRUE(it) << c.key;
      EXPECT_EQ(it->first, c.expected) << c.key;
    }
  }
}

}  // namespace
