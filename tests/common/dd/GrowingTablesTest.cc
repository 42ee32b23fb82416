#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/dd/ExtRefs.h"
#include "common/dd/Mix.h"
#include "common/dd/OpCache.h"
#include "common/dd/ZeroedTable.h"

namespace {

using namespace vesk::dd;

TEST(GrowingOpCache, ReserveDoublesWithinTheTable) {
  struct Case {
    uint32_t bits;
    std::vector<uint64_t> reserves;
    std::vector<uint32_t> active;  // before the first reserve, then after each
  };
  const Case cases[] = {
      // Tables up to the start prefix are in use whole from the beginning.
      {4, {1, 16, 17, 1u << 20}, {16, 16, 16, 16, 16}},
      {10, {0, 1024, 1025}, {1024, 1024, 1024, 1024}},
      // Widening covers n by doubling, never narrows, stops at the table.
      {14,
       {1024, 1025, 2048, 2049, 100, 16383, 16385, uint64_t{1} << 40},
       {1024, 1024, 2048, 2048, 4096, 4096, 16384, 16384, 16384}},
      {20, {5000, 300000}, {1024, 8192, 524288}},
  };
  for (const Case& c : cases) {
    BasicOpCache cache(c.bits);
    ASSERT_EQ(c.reserves.size() + 1, c.active.size());
    for (std::size_t k = 0; k < c.active.size(); ++k) {
      if (k > 0) cache.reserve(c.reserves[k - 1]);
      const uint32_t a = cache.activeSize();
      EXPECT_EQ(a, c.active[k]) << c.bits << " step " << k;
      EXPECT_EQ(cache.size(), 1u << c.bits);
      // Slots are taken modulo the prefix in use.
      EXPECT_EQ(&cache.at(a + 3), &cache.at(3)) << c.bits << " step " << k;
      EXPECT_NE(&cache.at(a / 2 + 3), &cache.at(3));
    }
  }
}

uint32_t resultOf(uint32_t op, uint32_t a, uint32_t b) { return 7 + op + 3 * a + 1000 * b; }

// Stores (op, a, b) -> resultOf in the usual way: slot from the key, whole
// key in the entry.
void storeGrid(BasicOpCache& c) {
  for (uint32_t op = 0; op < 3; ++op) {
    for (uint32_t a = 0; a < 64; ++a) {
      for (uint32_t b = 0; b < 64; ++b) c.at(keyMix(op, a, b)) = BasicOpEntry{packOpNode(op, a), b, resultOf(op, a, b)};
    }
  }
}

// Looks every key up; a hit must carry the stored result. Returns the hits.
uint32_t lookUpGrid(BasicOpCache& c) {
  uint32_t hits = 0;
  for (uint32_t op = 0; op < 3; ++op) {
    for (uint32_t a = 0; a < 64; ++a) {
      for (uint32_t b = 0; b < 64; ++b) {
        const BasicOpEntry& e = c.at(keyMix(op, a, b));
        if (e.opNode != packOpNode(op, a) || e.node2 != b) continue;
        ++hits;
        EXPECT_EQ(e.result, resultOf(op, a, b)) << op << " " << a << " " << b;
      }
    }
  }
  return hits;
}

TEST(GrowingOpCache, WideningNeverGivesAWrongResult) {
  BasicOpCache c(16);
  storeGrid(c);
  const uint32_t narrowHits = lookUpGrid(c);
  // 12288 keys in 1024 slots: each slot keeps its last key.
  EXPECT_EQ(narrowHits, 1024u);
  c.reserve(c.size());
  // Old entries now sit where most keys no longer look; a few still match.
  const uint32_t staleHits = lookUpGrid(c);
  EXPECT_LT(staleHits, narrowHits);
  storeGrid(c);
  EXPECT_GT(lookUpGrid(c), 8000u);
}

// Growing moves what a cache holds: every key that hit before a widening
// still hits after it, with its own result, and state counts keep their
// values. Stores alone widen the prefix as they come.
TEST(GrowingOpCache, GrowingKeepsEveryStoredEntry) {
  BasicOpCache basic(16);
  for (uint32_t op = 0; op < 3; ++op)
    for (uint32_t a = 0; a < 64; ++a)
      for (uint32_t b = 0; b < 64; ++b) basic.store(static_cast<OpCode>(op), a, b, resultOf(op, a, b));
  // 12288 stores widened the prefix well past them: few keys collide.
  EXPECT_GE(basic.activeSize(), 16384u);
  auto hitsOf = [&](BasicOpCache& c) {
    uint32_t hits = 0;
    for (uint32_t op = 0; op < 3; ++op)
      for (uint32_t a = 0; a < 64; ++a)
        for (uint32_t b = 0; b < 64; ++b) {
          uint32_t r = 0;
          if (!c.lookup(static_cast<OpCode>(op), a, b, r)) continue;
          ++hits;
          EXPECT_EQ(r, resultOf(op, a, b)) << op << " " << a << " " << b;
        }
    return hits;
  };
  const uint32_t before = hitsOf(basic);
  EXPECT_GT(before, 9000u);
  basic.growTo(basic.size());
  EXPECT_EQ(basic.activeSize(), basic.size());
  EXPECT_EQ(hitsOf(basic), before);

  FireOpCache fire(20);
  for (uint32_t n = 2; n < 600; ++n) fire.store(OpCode::FireUnion, n, n + 1, n % 7, 3 * n);
  auto fireHits = [&] {
    std::vector<uint32_t> hit;
    for (uint32_t n = 2; n < 600; ++n) {
      uint32_t r = 0;
      if (!fire.lookup(OpCode::FireUnion, n, n + 1, n % 7, r)) continue;
      hit.push_back(n);
      EXPECT_EQ(r, 3 * n);
    }
    return hit;
  };
  const std::vector<uint32_t> fireBefore = fireHits();
  EXPECT_GT(fireBefore.size(), 450u);
  const uint32_t active = fire.activeSize();
  fire.growTo(uint64_t{active} * 8);
  EXPECT_EQ(fire.activeSize(), active * 8);
  EXPECT_EQ(fireHits(), fireBefore);

  StatesOpCache states(16);
  for (uint32_t n = 2; n < 300; ++n) states.store(n, vesk::aux::LongInt(std::to_string(n) + "000000000000000000000"));
  states.growTo(states.size());
  uint32_t kept = 0;
  for (uint32_t n = 2; n < 300; ++n) {
    if (const vesk::aux::LongInt* v = states.lookup(n)) {
      ++kept;
      EXPECT_EQ(v->toString(false), std::to_string(n) + "000000000000000000000");
    }
  }
  EXPECT_GT(kept, 250u);
}

// Fills every slot of the widened prefix through at(), clears, and expects
// no used entry to remain.
template <class Cache, class Entry>
void fillClearAndCheck(Cache& c, const Entry& e) {
  c.reserve(8192);
  ASSERT_EQ(c.activeSize(), 8192u);
  for (uint32_t s = 0; s < c.activeSize(); ++s) c.at(s) = e;
  c.clear();
  for (uint32_t s = 0; s < c.activeSize(); ++s) ASSERT_FALSE(c.entry(s).used()) << s;
  std::ostringstream os;
  c.analyze(os);
  EXPECT_EQ(os.str().rfind("used/not used/entry size/cache size: 0 65536 ", 0), 0u) << os.str();
}

TEST(GrowingOpCache, ClearForgetsTheWholeWidenedPrefix) {
  FireOpCache fire(16);
  BasicOpCache basic(16);
  UnaryOpCache unary(16);
  AbstractOpCache abstr(16);
  fillClearAndCheck(fire, FireOpEntry{packOpNode(1, 9), 2, 3, 4});
  fillClearAndCheck(basic, BasicOpEntry{packOpNode(1, 9), 2, 3});
  fillClearAndCheck(unary, UnaryOpEntry{packOpNode(1, 9), 3});
  fillClearAndCheck(abstr, AbstractOpEntry{5, 9, 3});

  // The state caches keep their values' storage and forget the nodes.
  StatesOpCache states(16);
  states.reserve(8192);
  for (uint32_t s = 0; s < states.activeSize(); ++s) {
    states.at(s).node = s + 1;
    states.at(s).value = s;
  }
  states.resetNodes();
  for (uint32_t s = 0; s < states.activeSize(); ++s) {
    ASSERT_EQ(states.entry(s).node, 0u) << s;
    ASSERT_EQ(states.entry(s).value, vesk::aux::LongInt(s)) << s;
  }
}

TEST(GrowingOpCache, AnalyzeCountsTheFullTable) {
  struct Case {
    uint32_t bits;
    uint64_t reserve;
    uint32_t filled;  // slots 0 .. filled-1, beyond the start prefix
    std::string line;
  };
  const Case cases[] = {
      {14, 4096, 3000, "used/not used/entry size/cache size: 3000 13384 16 0MB\n"},
      {17, 2048, 2048, "used/not used/entry size/cache size: 2048 129024 16 2MB\n"},
      {12, 1u << 20, 4096, "used/not used/entry size/cache size: 4096 0 16 0MB\n"},
  };
  for (const Case& c : cases) {
    FireOpCache cache(c.bits);
    cache.reserve(c.reserve);
    for (uint32_t s = 0; s < c.filled; ++s) cache.at(s) = FireOpEntry{0, 0, 0, s + 1};
    std::ostringstream os;
    cache.analyze(os);
    EXPECT_EQ(os.str(), c.line) << c.bits;
  }
}

// Tables of several huge pages start on a huge-page boundary, whatever
// their size, and every byte up to the end is theirs; smaller ones still
// work wherever they lie. Moving and releasing keeps them intact.
TEST(GrowingZeroedTable, LargeTablesStartOnAHugePageBoundary) {
  const std::size_t huge = std::size_t{2} << 20;
  for (std::size_t bytes : {std::size_t{3} << 20, (std::size_t{4} << 20) + 123, (std::size_t{9} << 20) + 4097}) {
    ZeroedTable t(bytes);
    auto* p = static_cast<unsigned char*>(t.data());
    if (bytes >= 2 * huge) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % huge, 0u) << bytes;
    }
    for (std::size_t i : {std::size_t{0}, huge - 1, huge, bytes / 2, bytes - 1}) {
      EXPECT_EQ(p[i], 0) << bytes << " " << i;
      p[i] = 7;
    }
    ZeroedTable moved(std::move(t));
    EXPECT_EQ(moved.data(), p);
    moved.zero();
    for (std::size_t i : {std::size_t{0}, huge - 1, huge, bytes / 2, bytes - 1}) EXPECT_EQ(p[i], 0) << bytes << " " << i;
  }
}

TEST(GrowingZeroedTable, ZeroPrefixKeepsTheRest) {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t small = 64 * 1024;
  const std::size_t large = std::size_t{4} << 20;
  const std::size_t mib = std::size_t{1} << 20;
  struct Case {
    std::size_t bytes;
    std::size_t prefix;
  };
  const Case cases[] = {
      {small, 0},
      {small, 1},
      {small, 3 * page},
      {small, 3 * page + 100},
      {small, small},
      {small, ~std::size_t{0}},
      // Below 1 MiB even a mapped table is written over.
      {large, 5 * page + 7},
      // Prefixes that drop pages: ending at, and inside, a page; on a
      // touched page and on an untouched one.
      {large, 2 * mib},
      {large, 2 * mib + 100},
      {large, 2 * mib + page + 100},
      {large, 2 * mib + 2 * page + 100},
      {large, large - page},
      {large, large - 1},
      {large, large},
  };
  for (const Case& c : cases) {
    ZeroedTable t(c.bytes);
    auto* p = static_cast<unsigned char*>(t.data());
    // Two pages written, one left untouched (so never in memory), and so on.
    std::vector<unsigned char> want(c.bytes, 0);
    for (std::size_t i = 0; i < c.bytes; ++i) {
      if ((i / page) % 3 == 1) continue;
      want[i] = static_cast<unsigned char>(i % 251 + 1);
      p[i] = want[i];
    }
    t.zero(c.prefix);
    const std::size_t end = std::min(c.prefix, c.bytes);
    std::size_t firstBad = c.bytes;
    for (std::size_t i = 0; i < c.bytes && firstBad == c.bytes; ++i) {
      if (p[i] != (i < end ? 0 : want[i])) firstBad = i;
    }
    EXPECT_EQ(firstBad, c.bytes) << "table " << c.bytes << " prefix " << c.prefix;
    EXPECT_EQ(t.bytes(), c.bytes);
  }
}

TEST(GrowingExtRefs, LargeIndicesIterateInOrder) {
  ExtRefs refs;
  std::map<uint32_t, int32_t> model;
  uint64_t x = 12345;
  auto next = [&x](uint32_t n) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>((x >> 33) % n);
  };
  // Few distinct roots, so counts rise and fall back to zero often.
  std::vector<uint32_t> roots = {0, 1, 2, 1023, 1024, 100000, 100001, 262143, 1u << 20};
  for (uint32_t i = 0; i < 60; ++i) roots.push_back(next(300000));
  for (uint32_t step = 0; step < 20000; ++step) {
    const uint32_t r = roots[next(static_cast<uint32_t>(roots.size()))];
    if (next(5) < 3) {
      refs.count(r);
      if (r >= 2) ++model[r];
      continue;
    }
    const bool held = model.count(r) != 0;
    EXPECT_EQ(refs.uncount(r), held || r < 2) << r;
    if (held && --model[r] == 0) model.erase(r);
  }
  ASSERT_FALSE(model.empty());
  std::vector<std::pair<uint32_t, int32_t>> seen;
  for (const auto& rc : refs) seen.push_back(rc);
  const std::vector<std::pair<uint32_t, int32_t>> expected(model.begin(), model.end());
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(refs.size(), model.size());
  for (uint32_t r : roots) EXPECT_EQ(refs.get(r), model.count(r) ? model[r] : 0) << r;

  for (const auto& [r, n] : expected) {
    for (int32_t k = 0; k < n; ++k) EXPECT_TRUE(refs.uncount(r));
  }
  EXPECT_EQ(refs.size(), 0u);
  EXPECT_TRUE(refs.begin() == refs.end());
}

// Keys and nodes that differ in a few low bits of few words, as the
// packages produce them, must not pile up in the low slot bits the tables
// start with. A uniform spread stays below twice the mean load plus a
// little; a mix in which words cancel (level XOR first child) piles 32 or
// more onto one slot.
TEST(GrowingMix, SmallKeysSpreadOverLowSlotBits) {
  using Gen = std::function<void(const std::function<void(uint32_t)>&)>;
  struct Case {
    const char* name;
    Gen gen;
  };
  const Case cases[] = {
      {"keyMix(op, a, b)",
       [](const auto& put) {
         for (uint32_t op = 0; op < 3; ++op)
           for (uint32_t a = 0; a < 64; ++a)
             for (uint32_t b = 0; b < 64; ++b) put(keyMix(op, a, b));
       }},
      {"keyMix(a, b, op)",
       [](const auto& put) {
         for (uint32_t op = 0; op < 3; ++op)
           for (uint32_t a = 0; a < 64; ++a)
             for (uint32_t b = 0; b < 64; ++b) put(keyMix(a, b, op));
       }},
      {"keyMix(a, b, a ^ b, op)",
       [](const auto& put) {
         for (uint32_t op = 0; op < 3; ++op)
           for (uint32_t a = 0; a < 64; ++a)
             for (uint32_t b = 0; b < 64; ++b) put(keyMix(a, b, a ^ b, op));
       }},
      {"NodeHash(level) child",
       [](const auto& put) {
         for (uint32_t level = 0; level < 32; ++level) {
           for (uint32_t child = 0; child < 1024; ++child) {
             NodeHash h(level);
             h.add(child);
             put(h.value());
           }
         }
       }},
      {"NodeHash(level) child bound 0",
       [](const auto& put) {
         for (uint32_t level = 0; level < 32; ++level) {
           for (uint32_t child = 0; child < 1024; ++child) {
             NodeHash h(level);
             h.add(child);
             h.add(level + 1);
             h.add(0);
             put(h.value());
           }
         }
       }},
  };
  for (const Case& c : cases) {
    for (uint32_t bits : {10u, 12u}) {
      std::vector<uint32_t> load(1u << bits, 0);
      uint32_t n = 0;
      c.gen([&](uint32_t h) {
        ++load[h & tableMask(bits)];
        ++n;
      });
      const uint32_t mean = n >> bits;
      const uint32_t worst = *std::max_element(load.begin(), load.end());
      EXPECT_LE(worst, 2 * mean + 8) << c.name << " in " << (1u << bits) << " slots, mean " << mean;
    }
  }
}

}  // namespace
