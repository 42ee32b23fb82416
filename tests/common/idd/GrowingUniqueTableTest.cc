#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "IddTestSupport.h"
#include "common/idd/StateNr.h"
#include "common/idd/Unio.h"
#include "tests/common/dd/UniqueHistogram.h"

namespace {

using kelvor::test::holds;
using kelvor::test::listOf;
using kelvor::test::Marking;
using kelvor::test::singleMarking;
using vesk::aux::LongInt;
using vesk::idd::Idd;

constexpr uint32_t kA = 150, kB = 120, kC = 40;

// Pseudo-random markings of three variables, with repeats.
std::vector<Marking> markings(uint32_t n) {
  std::vector<Marking> ms;
  uint64_t x = 88172645463325252ull;
  for (uint32_t i = 0; i < n; ++i) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    const uint32_t r = static_cast<uint32_t>(x >> 32);
    ms.push_back({r % kA, (r / kA) % kB, (r / kA / kB) % kC});
  }
  return ms;
}

// Every marking on its own, the unions per first value, and the union of all.
struct Sets {
  std::vector<Idd> singles;
  std::map<uint32_t, Idd> byFirst;
  Idd total;

  explicit Sets(const std::vector<Marking>& ms) {
    for (const Marking& m : ms) {
      singles.push_back(singleMarking(m));
      byFirst[m[0]] = vesk::idd::unio(byFirst[m[0]], singles.back());
    }
    for (const auto& [a, s] : byFirst) total = vesk::idd::unio(total, s);
  }
  std::vector<uint32_t> roots() const {
    std::vector<uint32_t> r;
    for (const Idd& s : singles) r.push_back(s.getRoot());
    for (const auto& [a, s] : byFirst) r.push_back(s.getRoot());
    r.push_back(total.getRoot());
    return r;
  }
};

using Contents = std::tuple<uint32_t, std::vector<uint32_t>, std::vector<uint32_t>>;

// The stored inner nodes (free and fresh records have no children).
std::map<uint32_t, Contents> storedNodes() {
  std::map<uint32_t, Contents> out;
  for (uint32_t i = 2; i < Idd::getNodesNr(); ++i) {
    const vesk::idd::Node& n = Idd::getNode(i);
    if (!n.children.empty()) out[i] = Contents{n.level, listOf(n.children), listOf(n.bounds)};
  }
  return out;
}

void reach(uint32_t i, std::set<uint32_t>& seen) {
  if (i < 2 || !seen.insert(i).second) return;
  for (uint32_t c : listOf(Idd::getNode(i).children)) reach(c, seen);
}

// Every stored node is found again by its contents, and nothing is created.
void expectAllFoundByContents() {
  const uint32_t created = Idd::getOvNodeNr();
  uint32_t wrong = 0;
  for (uint32_t i = 2; i < Idd::getNodesNr(); ++i) {
    const vesk::idd::Node& n = Idd::getNode(i);
    if (n.children.empty()) continue;
    if (Idd::insert(n.level, n.children, n.bounds) != i) ++wrong;
  }
  EXPECT_EQ(wrong, 0u);
  EXPECT_EQ(Idd::getOvNodeNr(), created);
}

using Histogram = kelvor::test::UniqueHistogram;

Histogram histogram() {
  std::ostringstream os;
  Idd::analyseUniqueHash(os);
  return kelvor::test::parseUniqueHistogram(os.str());
}

struct Case {
  const char* name;
  vesk::idd::IDDInit preset;
  uint32_t markings;
  uint32_t minNodes;  // the workload creates more nodes than this
  bool shortChains;   // the table is large enough for short chains
};

void checkCanonicalGrowth(const Case& c) {
  SCOPED_TRACE(c.name);
  vesk::dd::BasicDictionary dict(3);
  Idd::init(&dict, c.preset);
  const uint32_t created0 = Idd::getOvNodeNr();
  const uint32_t gc0 = Idd::getGcNr();
  const std::vector<Marking> ms = markings(c.markings);
  const std::set<Marking> distinct(ms.begin(), ms.end());
  {
    Sets sets(ms);
    ASSERT_EQ(Idd::getGcNr(), gc0) << "the workload must fit the table";
    const uint32_t created = Idd::getOvNodeNr() - created0;
    ASSERT_GT(created, c.minNodes);
    EXPECT_EQ(storedNodes().size(), created);

    const Histogram h = histogram();
    EXPECT_EQ(h.slots, uint64_t{1} << c.preset.uniqueHBitNr);
    if (c.shortChains) {
      // A stored node is found after walking two nodes on average at most.
      EXPECT_LE(kelvor::test::meanLookupBound(h, created), 2.0);
      EXPECT_LE(h.shortChainNodes + 10 * h.longChains, created);
    } else {
      EXPECT_GT(h.longChains, 0u);
      EXPECT_LE(h.shortChainNodes + 10 * h.longChains, created);
    }
    const auto* basic = Idd::getBasicOpCache();
    EXPECT_LE(basic->activeSize(), basic->size());
    if (basic->size() > 1024) {
      EXPECT_GT(basic->activeSize(), 1024u);
    }

    expectAllFoundByContents();
    {
      const uint32_t before = Idd::getOvNodeNr();
      Sets again(ms);
      EXPECT_EQ(again.roots(), sets.roots());
      EXPECT_EQ(Idd::getOvNodeNr(), before);
    }

    EXPECT_EQ(vesk::idd::getStateNr(sets.total), LongInt(static_cast<unsigned>(distinct.size())));
    for (const auto& [a, s] : sets.byFirst) {
      unsigned n = 0;
      for (const Marking& m : distinct) n += m[0] == a;
      EXPECT_EQ(vesk::idd::getStateNr(s), LongInt(n)) << a;
    }
    uint32_t misjudged = 0;
    for (const Marking& m : markings(3 * c.markings)) {
      for (const Marking& probe : {m, Marking{m[0], m[1], kC}, Marking{m[1] % kA, m[0] % kB, m[2]}}) {
        misjudged += holds(sets.total.getRoot(), probe) != (distinct.count(probe) != 0);
      }
    }
    EXPECT_EQ(misjudged, 0u);

    // Collection keeps what the handles reach, in place, and finds it again.
    const std::map<uint32_t, Contents> before = storedNodes();
    std::set<uint32_t> reachable;
    for (uint32_t r : sets.roots()) reach(r, reachable);
    testing::internal::CaptureStdout();
    Idd::gc();
    testing::internal::GetCapturedStdout();
    const std::map<uint32_t, Contents> after = storedNodes();
    EXPECT_EQ(after.size(), reachable.size());
    EXPECT_EQ(kelvor::test::countMoved(before, after, reachable), 0u);
    const Histogram hg = histogram();
    EXPECT_EQ(hg.slots, uint64_t{1} << c.preset.uniqueHBitNr);
    if (c.shortChains) {
      EXPECT_LE(kelvor::test::meanLookupBound(hg, reachable.size()), 2.0);
      EXPECT_LE(hg.shortChainNodes + 10 * hg.longChains, reachable.size());
    }
    expectAllFoundByContents();
    Sets rebuilt(ms);
    EXPECT_EQ(rebuilt.roots(), sets.roots());
  }
  Idd::done();
}

// The unique table starts with 1024 slots of a 2^20 table and widens (all
// nodes chained anew) several times while the workload runs.
TEST(IddGrowingUniqueTable, CanonicalAfterWidening) {
  checkCanonicalGrowth({"2^20 slots", {400000, 20, 16, 18, 16, 16, 12, 65536, 512}, 12000, 40000, true});
}

// A table smaller than the start prefix stays at its size: long chains,
// same results.
TEST(IddGrowingUniqueTable, TinyTableStaysCanonical) {
  checkCanonicalGrowth({"16 slots", {100000, 4, 9, 7, 7, 6, 6, 1024, 64}, 1500, 4000, false});
}

}  // namespace
