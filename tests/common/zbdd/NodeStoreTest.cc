#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "ZbddTestSupport.h"
#include "common/zbdd/Queries.h"

namespace {

using kelvor::test::Markings;
using kelvor::test::markingsOf;
using vesk::zbdd::Zbdd;

std::string quietGc() {
  testing::internal::CaptureStdout();
  Zbdd::gc();
  return testing::internal::GetCapturedStdout();
}

// The table starts at a sixty-fourth of the preset and doubles (above the
// terminals) once per collection until it is no longer below the preset.
TEST(ZbddNodeStore, TableStartsSmallAndDoublesPerCollection) {
  struct Case {
    uint32_t maxNodes;
    std::vector<uint32_t> sizes;  // at init, then after each collection
  };
  const Case cases[] = {
      {1000000, {15627, 31252, 62502, 125002, 250002, 500002, 1000002, 1000002, 1000002}},
      // 645 - 64 * 10 > 2: a seventh growth, ending near twice the preset.
      {645, {12, 22, 42, 82, 162, 322, 642, 1282, 1282}},
      {640, {12, 22, 42, 82, 162, 322, 642, 642}},
      {63, {2, 2, 2}},
  };
  for (const Case& c : cases) {
    vesk::dd::BasicDictionary dict(3);
    Zbdd::init(&dict, kelvor::test::smallZbddPreset(c.maxNodes));
    std::ostringstream before;
    Zbdd::analyseUniqueHash(before);
    EXPECT_EQ(Zbdd::getNodesNr(), c.sizes[0]) << c.maxNodes;
    for (size_t k = 1; k < c.sizes.size(); ++k) {
      const std::string out = quietGc();
      EXPECT_EQ(Zbdd::getNodesNr(), c.sizes[k]) << c.maxNodes << " after gc " << k;
      // Every record above the terminals is free, the new ones included.
      EXPECT_EQ(out, "\nafter gc: zbdd nodes used:0, unused:" + std::to_string(c.sizes[k] - 2));
    }
    std::ostringstream after;
    Zbdd::analyseUniqueHash(after);
    EXPECT_EQ(before.str(), after.str());  // the unique table keeps its size
    Zbdd::done();
  }
}

TEST(ZbddNodeStore, TinyPresetHasNoFreeNode) {
  vesk::dd::BasicDictionary dict(2);
  Zbdd::init(&dict, kelvor::test::smallZbddPreset(63));
  EXPECT_THROW(Zbdd::insert(0, 0, 1), vesk::exc::NoFreeDDNodesExc);
  testing::internal::CaptureStdout();
  try {
    Zbdd(1, true);
    ADD_FAILURE() << "no exception";
  } catch (const vesk::exc::NoFreeDDNodesExc& e) {
    EXPECT_EQ(e.getExcName() + ": " + e.getMsg(), "DD Exception: No free nodes");
  }
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(Zbdd::getGcNr(), 1u);  // one collection, one retry
  EXPECT_EQ(Zbdd::getNodesNr(), 2u);
  // Sets that need no node still work.
  EXPECT_EQ(Zbdd(Zbdd::BASE).getRoot(), 1u);
  Zbdd::done();
}

// Neither insert nor a failed attempt grows the table; the collection
// between the attempts does, and the retry then succeeds.
TEST(ZbddNodeStore, GrowthOnlyInsideCollection) {
  vesk::dd::BasicDictionary dict(6);
  Zbdd::init(&dict, kelvor::test::smallZbddPreset(256));  // 6 records, 4 free
  testing::internal::CaptureStdout();
  const Zbdd kept(5, true);  // 6 nodes: the first attempt fails
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(Zbdd::getNodesNr(), 10u);
  EXPECT_EQ(Zbdd::getGcNr(), 1u);
  const uint32_t root = kept.getRoot();
  const Markings keptMarkings = markingsOf(kept);
  // Fill the rest with garbage: insert itself never collects or grows.
  try {
    for (uint32_t v = 0; v < 5; ++v) Zbdd::insert(v, 0, 1);
    ADD_FAILURE() << "the table did not fill";
  } catch (const vesk::exc::NoFreeDDNodesExc&) {
  }
  EXPECT_EQ(Zbdd::getNodesNr(), 10u);
  EXPECT_EQ(Zbdd::getGcNr(), 1u);
  testing::internal::CaptureStdout();
  const Zbdd all(Zbdd::ALL);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(Zbdd::getGcNr(), 2u);
  EXPECT_EQ(Zbdd::getNodesNr(), 18u);
  EXPECT_EQ(markingsOf(all), kelvor::test::allMarkings(6));
  // The kept set survived both collections in place.
  EXPECT_EQ(kept.getRoot(), root);
  EXPECT_EQ(markingsOf(kept), keptMarkings);
  Zbdd::done();
}

TEST(ZbddNodeStore, InsertReducesAndShares) {
  vesk::dd::BasicDictionary dict(3);
  Zbdd::init(&dict, kelvor::test::smallZbddPreset());
  const uint32_t before = Zbdd::getOvNodeNr();
  EXPECT_EQ(Zbdd::insert(1, 1, 0), 1u);
  EXPECT_EQ(Zbdd::getOvNodeNr(), before);
  const uint32_t a = Zbdd::insert(2, 1, 1);
  const uint32_t b = Zbdd::insert(1, 1, a);
  EXPECT_EQ(Zbdd::insert(2, 1, 1), a);
  EXPECT_EQ(Zbdd::insert(1, 1, a), b);
  EXPECT_EQ(Zbdd::getOvNodeNr(), before + 2);
  const vesk::zbdd::Node& n = Zbdd::getNode(b);
  EXPECT_EQ(n.level, 1u);
  EXPECT_EQ(n.low, 1u);
  EXPECT_EQ(n.high, a);
  EXPECT_EQ(Zbdd::getNode(1u << 29).level, 3u);  // beyond the table: node 0
  // Malformed nodes are refused, not stored.
  EXPECT_THROW(Zbdd::insert(3, 0, 1), vesk::exc::Exc);      // no variable 3
  EXPECT_THROW(Zbdd::insert(2, 0, b), vesk::exc::Exc);      // child above the node
  EXPECT_THROW(Zbdd::insert(0, 0, 99999), vesk::exc::Exc);  // no such node
  Zbdd::done();
}

TEST(ZbddNodeStore, ConstantAndOneVariableSets) {
  vesk::dd::BasicDictionary dict(3);
  Zbdd::init(&dict, kelvor::test::smallZbddPreset());
  struct Case {
    Zbdd set;
    uint32_t nodes;
    Markings markings;
  };
  const Case cases[] = {
      {Zbdd(Zbdd::ALL), 3, kelvor::test::allMarkings(3)},
      {Zbdd(1, false), 2, {0b000, 0b001, 0b100, 0b101}},
      {Zbdd(1, true), 3, {0b010, 0b011, 0b110, 0b111}},
      {Zbdd(Zbdd::BASE), 0, {0}},
      {Zbdd(Zbdd::EMPTY), 0, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(markingsOf(c.set), c.markings);
    EXPECT_EQ(vesk::zbdd::getNodeNr(c.set), c.nodes);
  }
  EXPECT_THROW(Zbdd(3, true), vesk::exc::Exc);
  Zbdd::done();
  vesk::dd::BasicDictionary none(0);
  Zbdd::init(&none, kelvor::test::smallZbddPreset());
  EXPECT_EQ(Zbdd(Zbdd::ALL).getRoot(), 1u);  // the base: the one empty marking
  Zbdd::done();
}

TEST(ZbddNodeStore, CollectionKeepsWhatHandlesReach) {
  vesk::dd::BasicDictionary dict(4);
  Zbdd::init(&dict, kelvor::test::smallZbddPreset());
  std::vector<uint32_t> keptRoots;
  std::vector<Markings> keptSets;
  {
    std::vector<Zbdd> kept;
    {
      const Zbdd garbage = kelvor::test::setOf({0b0110, 0b1001, 0b1111});
      kept.push_back(kelvor::test::setOf({0b0001, 0b0011, 0b1000}));
      kept.push_back(Zbdd(2, true));
    }
    for (const Zbdd& k : kept) {
      keptRoots.push_back(k.getRoot());
      keptSets.push_back(markingsOf(k));
    }
    const std::string out = quietGc();
    for (size_t i = 0; i < kept.size(); ++i) {
      EXPECT_EQ(kept[i].getRoot(), keptRoots[i]);
      EXPECT_EQ(markingsOf(kept[i]), keptSets[i]);
    }
    // Free nodes are zeroed and unmarked; used ones unmarked too.
    for (uint32_t i = 2; i < Zbdd::getNodesNr(); ++i) EXPECT_FALSE(Zbdd::getNode(i).isMarked()) << i;
    // Collected nodes are found again by insert, not duplicated.
    const Zbdd again = kelvor::test::setOf({0b0001, 0b0011, 0b1000});
    EXPECT_EQ(again.getRoot(), keptRoots[0]);
  }
  const std::string out = quietGc();
  EXPECT_EQ(out, "\nafter gc: zbdd nodes used:0, unused:" + std::to_string(Zbdd::getNodesNr() - 2));
  Zbdd::done();
}

TEST(ZbddNodeStore, HandlesCountTheirRoots) {
  vesk::dd::BasicDictionary dict(3);
  Zbdd::init(&dict, kelvor::test::smallZbddPreset());
  Zbdd a(0, true);
  const uint32_t r = a.getRoot();
  EXPECT_EQ(Zbdd::getExtRefCount(r), 1);
  {
    Zbdd b(a);
    Zbdd c;
    c = a;
    EXPECT_EQ(Zbdd::getExtRefCount(r), 3);
    c = a;  // same root: nothing changes
    EXPECT_EQ(Zbdd::getExtRefCount(r), 3);
    Zbdd d(std::move(b));
    EXPECT_EQ(Zbdd::getExtRefCount(r), 3);
  }
  EXPECT_EQ(Zbdd::getExtRefCount(r), 1);
  a = Zbdd(Zbdd::BASE);
  EXPECT_EQ(Zbdd::getExtRefCount(r), 0);
  EXPECT_EQ(Zbdd::getExtRefsSize(), 0u);
  Zbdd x(0, true);
  Zbdd y(1, true);
  EXPECT_TRUE(x < y || y < x);
  EXPECT_FALSE(vesk::zbdd::equal(x, y));
  EXPECT_TRUE(vesk::zbdd::empty(Zbdd()));
  Zbdd::done();
}

TEST(ZbddNodeStore, LifeCycle) {
  Zbdd::done();  // never set up: harmless
  Zbdd::gc();
  EXPECT_THROW(Zbdd(Zbdd::ALL), vesk::exc::Exc);
  vesk::dd::BasicDictionary dict(3);
  Zbdd::init(&dict, kelvor::test::smallZbddPreset());
  Zbdd held(0, true);
  Zbdd::init(&dict, kelvor::test::smallZbddPreset());  // again: the old diagrams die
  // A handle from before names no node of the new package.
  EXPECT_THROW(vesk::zbdd::unio(held, held), vesk::exc::Exc);
  Zbdd::done();
  EXPECT_EQ(Zbdd::getExtRefCount(held.getRoot()), 1);  // done keeps the table
  EXPECT_THROW(vesk::zbdd::unio(held, held), vesk::exc::Exc);
  held = Zbdd();  // releasing after done only updates the counts
  EXPECT_EQ(Zbdd::getExtRefsSize(), 0u);
  EXPECT_FALSE(Zbdd::isInited());
}

TEST(ZbddNodeStore, StatisticsHeader) {
  vesk::dd::BasicDictionary dict(3);
  Zbdd::init(&dict, kelvor::test::smallZbddPreset());
  const Zbdd all(Zbdd::ALL);
  std::ostringstream os;
  Zbdd::printStatistics(os);
  const std::string text = os.str();
  const std::string first = "totally nodes used: " + std::to_string(Zbdd::getOvNodeNr()) + "(";
  EXPECT_EQ(text.rfind(first, 0), 0u) << text;
  EXPECT_NE(text.find("number of garbage collections: 0\n"), std::string::npos);
  EXPECT_NE(text.find("max state cache: hits/miss/sum: 0 0 0\n"), std::string::npos);
  EXPECT_NE(text.find("uniqueHash elements/entry size/size: 4096 4 0MB\n"), std::string::npos);
  Zbdd::done();
}

}  // namespace
