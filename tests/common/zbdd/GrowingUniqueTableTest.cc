#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "ZbddTestSupport.h"
#include "common/zbdd/Queries.h"
#include "tests/common/dd/UniqueHistogram.h"

namespace {

using kelvor::test::Markings;
using kelvor::test::markingsOf;
using kelvor::test::single;
using vesk::aux::LongInt;
using vesk::zbdd::Zbdd;

constexpr uint32_t kVars = 20;

// Pseudo-random markings of kVars variables, with repeats.
std::vector<uint32_t> masks(uint32_t n) {
  std::vector<uint32_t> ms;
  uint64_t x = 88172645463325252ull;
  for (uint32_t i = 0; i < n; ++i) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    // A few masks repeat on purpose.
    ms.push_back(static_cast<uint32_t>(x >> 40) % (i % 7 == 0 ? 512u : 1u << kVars));
  }
  return ms;
}

uint32_t groupOf(uint32_t mask) { return mask & 63u; }

// Every marking on its own, the unions per group, and the union of all.
struct Sets {
  std::vector<Zbdd> singles;
  std::map<uint32_t, Zbdd> byGroup;
  Zbdd total;

  explicit Sets(const std::vector<uint32_t>& ms) {
    for (uint32_t m : ms) {
      singles.push_back(single(m));
      byGroup[groupOf(m)] = vesk::zbdd::unio(byGroup[groupOf(m)], singles.back());
    }
    for (const auto& [g, s] : byGroup) total = vesk::zbdd::unio(total, s);
  }
  std::vector<uint32_t> roots() const {
    std::vector<uint32_t> r;
    for (const Zbdd& s : singles) r.push_back(s.getRoot());
    for (const auto& [g, s] : byGroup) r.push_back(s.getRoot());
    r.push_back(total.getRoot());
    return r;
  }
};

using Contents = std::tuple<uint32_t, uint32_t, uint32_t>;

// The stored inner nodes (free records have high child 0).
std::map<uint32_t, Contents> storedNodes() {
  std::map<uint32_t, Contents> out;
  for (uint32_t i = 2; i < Zbdd::getNodesNr(); ++i) {
    const vesk::zbdd::Node& n = Zbdd::getNode(i);
    if (n.high != 0) out[i] = Contents{n.level, n.low, n.high};
  }
  return out;
}

void reach(uint32_t i, std::set<uint32_t>& seen) {
  if (i < 2 || !seen.insert(i).second) return;
  reach(Zbdd::getNode(i).low, seen);
  reach(Zbdd::getNode(i).high, seen);
}

// Every stored node is found again by its contents, and nothing is created.
void expectAllFoundByContents() {
  const uint32_t created = Zbdd::getOvNodeNr();
  uint32_t wrong = 0;
  for (const auto& [i, c] : storedNodes()) {
    if (Zbdd::insert(std::get<0>(c), std::get<1>(c), std::get<2>(c)) != i) ++wrong;
  }
  EXPECT_EQ(wrong, 0u);
  EXPECT_EQ(Zbdd::getOvNodeNr(), created);
}

using Histogram = kelvor::test::UniqueHistogram;

Histogram histogram() {
  std::ostringstream os;
  Zbdd::analyseUniqueHash(os);
  return kelvor::test::parseUniqueHistogram(os.str());
}

// Chains are checked against the stored nodes: a rehash that loses or
// doubles a node shows in the sum.
void expectShortChainsHolding(uint64_t nodes, uint32_t bits) {
  const Histogram h = histogram();
  EXPECT_EQ(h.slots, uint64_t{1} << bits);
  EXPECT_EQ(h.longChains, 0u);
  EXPECT_EQ(h.shortChainNodes, nodes);
}

struct Case {
  const char* name;
  vesk::zbdd::ZbddInit preset;
  uint32_t markings;
  bool collects;  // the node table grows at collections during the workload
};

void checkCanonicalGrowth(const Case& c) {
  SCOPED_TRACE(c.name);
  kelvor::test::NamedDict names(kVars);
  Zbdd::init(&names.dict, c.preset);
  const uint32_t created0 = Zbdd::getOvNodeNr();
  const uint32_t gc0 = Zbdd::getGcNr();
  const uint32_t startNodes = Zbdd::getNodesNr();
  const std::vector<uint32_t> ms = masks(c.markings);
  const Markings distinct(ms.begin(), ms.end());
  {
    testing::internal::CaptureStdout();
    Sets sets(ms);
    testing::internal::GetCapturedStdout();
    if (c.collects) {
      ASSERT_GT(Zbdd::getGcNr(), gc0);
      ASSERT_GT(Zbdd::getNodesNr(), startNodes);
    } else {
      ASSERT_EQ(Zbdd::getGcNr(), gc0) << "the workload must fit the table";
    }
    const uint32_t created = Zbdd::getOvNodeNr() - created0;
    ASSERT_GT(created, 20000u);
    const std::map<uint32_t, Contents> before = storedNodes();
    if (!c.collects) {
      EXPECT_EQ(before.size(), created);
    }
    expectShortChainsHolding(before.size(), c.preset.uniqueHBitNr);
    const auto* basic = Zbdd::getBasicOpCache();
    EXPECT_GT(basic->activeSize(), 1024u);
    EXPECT_LE(basic->activeSize(), basic->size());

    expectAllFoundByContents();
    {
      const uint32_t made = Zbdd::getOvNodeNr();
      Sets again(ms);
      EXPECT_EQ(again.roots(), sets.roots());
      // Intermediate nodes freed by the collections are made again.
      if (!c.collects) {
        EXPECT_EQ(Zbdd::getOvNodeNr(), made);
      }
    }

    EXPECT_EQ(vesk::zbdd::getStateNr(sets.total), LongInt(static_cast<unsigned>(distinct.size())));
    EXPECT_EQ(markingsOf(sets.total), distinct);
    for (const auto& [g, s] : sets.byGroup) {
      unsigned n = 0;
      for (uint32_t m : distinct) n += groupOf(m) == g;
      EXPECT_EQ(vesk::zbdd::getStateNr(s), LongInt(n)) << g;
    }

    // Collection keeps what the handles reach under the same indices, even
    // when the node table moves, and finds it again.
    std::set<uint32_t> reachable;
    for (uint32_t r : sets.roots()) reach(r, reachable);
    testing::internal::CaptureStdout();
    Zbdd::gc();
    testing::internal::GetCapturedStdout();
    const std::map<uint32_t, Contents> after = storedNodes();
    EXPECT_EQ(after.size(), reachable.size());
    EXPECT_EQ(kelvor::test::countMoved(before, after, reachable), 0u);
    expectShortChainsHolding(reachable.size(), c.preset.uniqueHBitNr);
    expectAllFoundByContents();
    Sets rebuilt(ms);
    EXPECT_EQ(rebuilt.roots(), sets.roots());
  }
  Zbdd::done();
}

// `single` switches variables at every step, which clears the unary cache:
// it is kept small.

// The unique table starts with 1024 slots of a 2^20 table and widens (all
// nodes chained anew) several times while the workload runs; the node table
// holds the workload from the start.
TEST(ZbddGrowingUniqueTable, CanonicalAfterWidening) {
  checkCanonicalGrowth({"fixed node table", {64 * 400000, 20, 16, 18, 10, 16, 12}, 15000, false});
}

// The node table starts small and doubles at the collections the workload
// runs into, while the unique table widens with the indices handed out.
TEST(ZbddGrowingUniqueTable, CanonicalWhileTheNodeTableGrows) {
  checkCanonicalGrowth({"growing node table", {64 * 8192, 20, 16, 18, 10, 16, 12}, 15000, true});
}

}  // namespace
