/*
 * Exercises the node table beneath the diagrams: reduction and sharing on insertion, one-variable
 * sets, handle counts, garbage collection, marks, statistics and cache counters. Nodes are plain
 * numbers, with 0 and 1 as the terminals, while Idd objects are counted handles that keep their
 * root and all below it through a collection. The fixture initialises the static package afresh
 * for each of its tests, which is why exact node numbers, counters and report texts can be
 * expected.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <utility>

#include "IddTestSupport.h"
#include "common/idd/Unio.h"

namespace {

using kelvor::test::listOf;
using kelvor::test::smallPreset;
using vesk::idd::Idd;
using vesk::ulist::UList;

// Serves for children as well as bounds. Ascending bounds cut the counts into half-open intervals,
// one child each, so a children list is one longer than its bounds: children {0, 1} with bound {4}
// mean "at least 4".
UList mk(std::initializer_list<uint32_t> v) {
  UList l;
  for (uint32_t x : v) l.append(x);
  return l;
}

// Three variables give levels 0 to 2, enough to put parents on levels 0 and 1 above the leaves on
// level 2.
class NodeStore : public ::testing::Test {
 protected:
  void SetUp() override { Idd::init(&dict_, smallPreset()); }
  void TearDown() override { Idd::done(); }
  vesk::dd::BasicDictionary dict_{3};
};

// Leaf nodes on level 2 to serve as distinct children a, b, c.
struct Leaves {
  uint32_t a, b, c;
};

// The three sets are "variable 2 below 1", "below 2" and "below 3", so their node numbers differ.
// They are bare numbers without a handle, so they hold only as long as no collection runs.
Leaves leaves() {
  return {Idd::insert(2, mk({1, 0}), mk({1})), Idd::insert(2, mk({1, 0}), mk({2})),
          Idd::insert(2, mk({1, 0}), mk({3}))};
}

TEST_F(NodeStore, InsertReductions) {
  const Leaves l = leaves();
  struct Case {
    std::vector<uint32_t> children, bounds;
    bool stored;  // else the single child l.a is returned
    std::vector<uint32_t> wantChildren, wantBounds;
  };
  // Two reductions are at work. A bound of 0 makes the first interval [0, 0) empty, so its child
  // goes: {a, b, c} with {0, 3} becomes {b, c} with {3}. Equal neighbours merge and lose the bound
  // between them: {a, a, b} with {2, 5} becomes {a, b} with {5}. When one child is left, no node
  // is needed and that child itself is the result.
  const Case cases[] = {
      {{l.a, l.b, l.c}, {0, 3}, true, {l.b, l.c}, {3}},
      {{l.a, l.a, l.b}, {2, 5}, true, {l.a, l.b}, {5}},
      {{l.a, l.a}, {4}, false, {}, {}},
      {{l.a, l.b, l.a}, {0, 0 + 1}, true, {l.b, l.a}, {1}},
      {{l.a, l.b, l.b, l.a, l.a}, {1, 2, 3, 4}, true, {l.a, l.b, l.a}, {1, 3}},
      {{l.b, l.a}, {0}, false, {}, {}},
  };
  for (const Case& c : cases) {
    UList ch, bd;
    for (uint32_t x : c.children) ch.append(x);
    for (uint32_t x : c.bounds) bd.append(x);
    const uint32_t r = Idd::insert(1, ch, bd);
    if (!c.stored) {
      EXPECT_EQ(r, l.a);
      continue;
    }
    EXPECT_EQ(Idd::getNode(r).level, 1u);
    EXPECT_EQ(listOf(Idd::getNode(r).children), c.wantChildren);
    EXPECT_EQ(listOf(Idd::getNode(r).bounds), c.wantBounds);
  }
}

TEST_F(NodeStore, SameNodeTwiceIsShared) {
  // Counted before the first insert, so the later check proves that the second, identical insert
  // took no new node.
  const uint32_t before = Idd::getOvNodeNr();
  const uint32_t x = Idd::insert(0, mk({0, 1}), mk({4}));
  const uint32_t y = Idd::insert(0, mk({0, 1}), mk({4}));
  EXPECT_EQ(x, y);
  EXPECT_EQ(Idd::getOvNodeNr(), before + 1);
  EXPECT_NE(Idd::insert(1, mk({0, 1}), mk({4})), x);  // other level
  EXPECT_EQ(Idd::getNode(x).spare, 0u);
  EXPECT_EQ(Idd::getNode(Idd::getNodesNr() + 5).level, Idd::getNode(0).level);
}

TEST_F(NodeStore, MalformedInsertIsRejected) {
  // Three kinds of bad input: a bound too few for two children, bounds that descend, and a child
  // number far beyond the 20000 nodes of the preset.
  EXPECT_THROW(Idd::insert(0, mk({0, 1}), mk({})), vesk::exc::Exc);
  EXPECT_THROW(Idd::insert(0, mk({0, 1, 0}), mk({4, 2})), vesk::exc::Exc);
  EXPECT_THROW(Idd::insert(0, mk({0, 99999999}), mk({4})), vesk::exc::Exc);
  // Equal bounds make the middle interval [4, 4) empty. A full table has its own exception type,
  // and seeing it here would name the wrong cause.
  try {
    Idd::insert(0, mk({0, 1, 0}), mk({4, 4}));
  } catch (const vesk::exc::NoFreeDDNodesExc&) {
    ADD_FAILURE() << "bad input is no exhausted table";
  } catch (const vesk::exc::Exc&) {
  }
}

TEST_F(NodeStore, OneVariableSets) {
  struct Case {
    Idd::EqType t;
    uint32_t c;
    std::vector<uint32_t> children, bounds;
  };
  // An upper limit that includes c is stored as c + 1: EQUAL 3 is [0,3) to 0, [3,4) to 1 and
  // [4,oo) to 0, and LESS_EQUAL 3 has the bound 4. For c = 0 the empty first interval disappears,
  // so EQUAL 0 has two children instead of three.
  const Case cases[] = {
      {Idd::EQUAL, 3, {0, 1, 0}, {3, 4}}, {Idd::NOT_EQUAL, 3, {1, 0, 1}, {3, 4}}, {Idd::LESS, 3, {1, 0}, {3}},
      {Idd::GREATER, 3, {0, 1}, {4}},     {Idd::GREATER_EQUAL, 3, {0, 1}, {3}},   {Idd::LESS_EQUAL, 3, {1, 0}, {4}},
      {Idd::EQUAL, 0, {1, 0}, {1}},       {Idd::NOT_EQUAL, 0, {0, 1}, {1}},       {Idd::LESS_EQUAL, 0, {1, 0}, {1}},
      {Idd::GREATER, 0, {0, 1}, {1}},
  };
  for (const Case& c : cases) {
    Idd s(c.t, 1, c.c);
    const auto& n = Idd::getNode(s.getRoot());
    EXPECT_EQ(n.level, 1u);
    EXPECT_EQ(listOf(n.children), c.children) << c.t << " " << c.c;
    EXPECT_EQ(listOf(n.bounds), c.bounds) << c.t << " " << c.c;
    // EQUAL 0 and LESS_EQUAL 0 are the same node, yet the count is 1 both times, because the
    // handle of the earlier round is already destroyed.
    EXPECT_EQ(Idd::getExtRefCount(s.getRoot()), 1);
  }
  // Conditions that no count or every count meets give a terminal, not a node.
  EXPECT_EQ(Idd(Idd::LESS, 0, 0).getRoot(), Idd::EMPTY);
  EXPECT_EQ(Idd(Idd::GREATER_EQUAL, 0, 0).getRoot(), Idd::ALL);
  EXPECT_THROW(Idd(Idd::EQUAL, 3, 1), vesk::exc::Exc);  // no such variable
  // All ones is oo, above every count: no wrapped bound c + 1.
  const std::pair<Idd::EqType, uint32_t> oo[] = {
      {Idd::EQUAL, Idd::EMPTY},   {Idd::NOT_EQUAL, Idd::ALL},       {Idd::LESS, Idd::ALL},
      {Idd::GREATER, Idd::EMPTY}, {Idd::GREATER_EQUAL, Idd::EMPTY}, {Idd::LESS_EQUAL, Idd::ALL}};
  // No count reaches oo, so even GREATER_EQUAL is empty, while LESS_EQUAL holds everywhere.
  for (const auto& [t, root] : oo) EXPECT_EQ(Idd(t, 0, ~0u).getRoot(), root) << t;
}

TEST_F(NodeStore, ReferenceCounting) {
  // Taken before any handle exists, to show after the block that the entry for r has gone with its
  // last handle.
  const uint32_t before = Idd::getExtRefsSize();
  {
    Idd a(Idd::EQUAL, 0, 2);
    const uint32_t r = a.getRoot();
    EXPECT_EQ(Idd::getExtRefCount(r), 1);
    Idd b(a);
    EXPECT_EQ(Idd::getExtRefCount(r), 2);
    Idd c;
    c = a;
    EXPECT_EQ(Idd::getExtRefCount(r), 3);
    // Self-assignment, and then assignment between two handles of the same root, must leave the
    // count at 3. Releasing the old root without taking the new one would lose a reference.
    c = c;
    a = b;
    EXPECT_EQ(Idd::getExtRefCount(r), 3);
    c = Idd(Idd::ALL);
    EXPECT_EQ(Idd::getExtRefCount(r), 2);
    // The move hands b's reference over, so the count stays at 2, held by a and d. b falls back to
    // the empty set, and its destructor then has nothing of r to release.
    Idd d(std::move(b));
    EXPECT_EQ(Idd::getExtRefCount(r), 2);
    EXPECT_EQ(b.getRoot(), Idd::EMPTY);
  }
  EXPECT_EQ(Idd::getExtRefsSize(), before);
  Idd t(Idd::ALL);
  Idd u(t);
  // Terminals are not counted, however many handles name them.
  EXPECT_EQ(Idd::getExtRefCount(1), 0);
}

TEST_F(NodeStore, GarbageCollectionKeepsReachableNodesInPlace) {
  // The only handle is on the root; the child node must survive because the root reaches it. The
  // second union goes out of scope at once and becomes garbage.
  Idd keep = vesk::idd::unio(Idd(Idd::EQUAL, 0, 2), Idd(Idd::LESS, 1, 5));
  const uint32_t root = keep.getRoot();
  const auto child = listOf(Idd::getNode(root).children);
  { Idd drop = vesk::idd::unio(Idd(Idd::EQUAL, 2, 7), Idd(Idd::GREATER, 0, 9)); }

  testing::internal::CaptureStdout();
  Idd::gc();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("\nbefore gc: list nodes free: "), std::string::npos);
  // The root (bounds 2, 3; children L, 1, L) and L, the node of "variable 1 below 5".
  const uint32_t used = 2;
  ASSERT_EQ(child.size(), 3u);
  // The unused count leaves out the two terminals as well as the surviving nodes.
  const std::string want = "\nafter gc: idd nodes used:" + std::to_string(used) +
                           ", unused:" + std::to_string(Idd::getNodesNr() - 2 - used) + "; list nodes free:";
  EXPECT_NE(out.find(want), std::string::npos) << out;
  // No mark may remain on an inner node after the collection, or a later walk that relies on marks
  // would take that node for visited.
  EXPECT_EQ(kelvor::test::markedNodes(), 0u);
  EXPECT_EQ(listOf(Idd::getNode(root).children), child);
  // The rebuilt unique table finds the surviving nodes again.
  EXPECT_EQ(vesk::idd::unio(Idd(Idd::EQUAL, 0, 2), Idd(Idd::LESS, 1, 5)).getRoot(), root);
}

TEST_F(NodeStore, GcWithoutHandlesFreesEverything) {
  { Idd a = vesk::idd::unio(Idd(Idd::EQUAL, 0, 2), Idd(Idd::LESS, 1, 5)); }
  testing::internal::CaptureStdout();
  Idd::gc();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("idd nodes used:0, unused:" + std::to_string(Idd::getNodesNr() - 2) + ";"), std::string::npos)
      << out;
  // The counter starts at zero with each init, so collections in other tests do not show here.
  EXPECT_EQ(Idd::getGcNr(), 1u);
  // Freed nodes are handed out again in ascending order.
  Idd b(Idd::EQUAL, 0, 1);
  // 2 is the lowest number after the terminals.
  EXPECT_EQ(b.getRoot(), 2u);
}

TEST_F(NodeStore, AcceptVisitsOnceAndUnmarkClears) {
  // The root has the node for "variable 1 equals 4" as child on both sides of its middle interval,
  // so a walk without marks would visit that node twice.
  Idd s = vesk::idd::unio(Idd(Idd::EQUAL, 0, 2), Idd(Idd::EQUAL, 1, 4));
  struct Count {
    std::vector<uint32_t> seen;
    void visit(uint32_t i, const vesk::idd::Node&) { seen.push_back(i); }
  } v;
  Idd::accept_(s.getRoot(), v);
  EXPECT_EQ(v.seen.front(), s.getRoot());
  // markedNodes starts counting at 2, so equal sizes also mean that the visitor saw inner nodes
  // only. The terminals keep their marks even after unMark.
  EXPECT_EQ(kelvor::test::markedNodes(), v.seen.size());
  Idd::unMark(s.getRoot());
  EXPECT_EQ(kelvor::test::markedNodes(), 0u);
  EXPECT_TRUE(Idd::getNode(0).isMarked());
  EXPECT_TRUE(Idd::getNode(1).isMarked());
}

TEST_F(NodeStore, StatisticsAfterInit) {
  std::ostringstream os;
  Idd::printStatistics(os);
  const std::string nodes = "totally nodes used: " + std::to_string(Idd::getOvNodeNr());
  const std::string s = os.str();
  EXPECT_EQ(s.rfind(nodes, 0), 0u);
  // The lines between the node count and this point are not compared. The rest is matched to the
  // letter, so changing the sizes in smallPreset changes the expected text. The final lines count
  // hash buckets by number of entries: all 1024 are empty.
  const std::string rest = s.substr(s.find("number of garbage"));
  EXPECT_EQ(rest,
            "number of garbage collections: 0\n"
            "fire ops cache: hits/miss/sum: 0 0 0\n"
            "used/not used/entry size/cache size: 0 512 16 0MB\n"
            "basic ops cache: hits/miss/sum: 0 0 0\n"
            "used/not used/entry size/cache size: 0 128 12 0MB\n"
            "unary ops cache: hits/miss/sum: 0 0 0\n"
            "used/not used/entry size/cache size: 0 128 8 0MB\n"
            "abstract ops cache: hits/miss/sum: 0 0 0\n"
            "used/not used/entry size/cache size: 0 128 12 0MB\n"
            "state nr cache: hits/miss/sum: 0 0 0\n"
            "used/not used/entry size/cache size: 0 64 32 0MB\n"
            "max state cache: hits/miss/sum: 0 0 0\n"
            "used/not used/entry size/cache size: 0 64 32 0MB\n"
            "uniqueHash elements/entry size/size: 1024 4 0MB\n"
            "0 1024\n1 0\n2 0\n3 0\n4 0\n5 0\n6 0\n7 0\n8 0\n9 0\n>= 10 0\n");
}

// Stands outside the fixture and opens the package itself, with a dictionary of one variable.
TEST(NodeStoreFormat, NodeCountLine) {
  vesk::dd::BasicDictionary dict(1);
  Idd::init(&dict, smallPreset());
  std::ostringstream os;
  Idd::printStatistics(os);
  EXPECT_EQ(os.str().substr(0, os.str().find('\n') + 1), "totally nodes used: 0 (0.0e+00)\n");
  Idd a(Idd::EQUAL, 0, 1);
  std::ostringstream os2;
  Idd::printStatistics(os2);
  EXPECT_EQ(os2.str().substr(0, os2.str().find('\n') + 1), "totally nodes used: 1 (1.0e+00)\n");
  // The single node moves one of the 1024 buckets from length 0 to length 1.
  EXPECT_NE(os2.str().find("uniqueHash elements/entry size/size: 1024 4 0MB\n0 1023\n1 1\n"), std::string::npos);
}

TEST_F(NodeStore, CacheCounters) {
  Idd a(Idd::EQUAL, 0, 2);
  Idd b(Idd::EQUAL, 0, 3);
  // The pointer is used again after the collection, so gc has to empty this cache in place and not
  // replace it.
  const auto* basic = Idd::getBasicOpCache();
  Idd u = vesk::idd::unio(a, b);
  EXPECT_EQ(basic->hits, 0u);
  EXPECT_EQ(basic->misses, 1u);  // the children are terminal cases
  // Swapping the operands must find the entry of the first union, since the order does not matter
  // to the result.
  Idd v = vesk::idd::unio(b, a);
  EXPECT_EQ(basic->hits, 1u);
  EXPECT_EQ(u.getRoot(), v.getRoot());
  // Absorption entries: a united with the result is the result, from the cache.
  Idd w = vesk::idd::unio(a, u);
  EXPECT_EQ(w.getRoot(), u.getRoot());
  EXPECT_EQ(basic->hits, 2u);
  EXPECT_EQ(basic->misses, 1u);
  // gc empties the caches: the same union misses again.
  testing::internal::CaptureStdout();
  Idd::gc();
  testing::internal::GetCapturedStdout();
  std::ostringstream os;
  basic->analyze(os);
  EXPECT_EQ(os.str(), "used/not used/entry size/cache size: 0 128 12 0MB\n");
  Idd x = vesk::idd::unio(a, b);
  // Going from 1 to 2 shows that gc drops the entries but keeps the counters running.
  EXPECT_EQ(basic->misses, 2u);
}

}  // namespace
