/*
 * Pins exact results of the mixing functions and the text each operation cache prints about its
 * own fill. A cache is built from a bit count, written through at(), read back through entry() and
 * summed up by analyze(). Clearing must bring the used count back to zero. The last test checks
 * that a memory block can be zeroed again after use, at 64 bytes and at 4 MB.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "common/dd/Mix.h"
#include "common/dd/OpCache.h"
#include "common/dd/ZeroedTable.h"

namespace {

using namespace vesk::dd;

// Values worked out by hand from the mix definitions.
TEST(Mix, HandComputedValues) {
  // x' = 0x55555555, s1 = 4, s2 = 2.
  EXPECT_EQ(pairMix(0, 0, 8), 0x55555550u + 0x05555555u);
  // Raising y from 0 to 1 adds exactly 4, which is 1 << s2.
  EXPECT_EQ(pairMix(0, 1, 8), 0x55555550u + 0x05555555u + 4u);
  // bits 0: every shift is 0, so P = 2 x' + 2 y.
  EXPECT_EQ(pairMix(0x55555555u, 3, 0), 6u);
  EXPECT_EQ(unaryMix(0), 0u);
  // U(1): v = 8; v ^= v << 4 -> 0x88; v += v >> 17 -> 0x88; v ^= v << 25 -> 0x10000088;
  // v += v >> 6 -> 0x10000088 + 0x400002 = 0x1040008A.
  EXPECT_EQ(unaryMix(1), 0x1040008Au);
  EXPECT_EQ(fireMix(0, 0, 0, 0), 0u);
  // With zero bits the mask is 0, so every index lands in the single slot 0.
  EXPECT_EQ(tableMask(0), 0u);
  EXPECT_EQ(tableMask(5), 31u);
}

TEST(OpCache, FreshTablesAreUnusedAndAnalyzed) {
  struct Row {
    std::string line;
    std::string expected;
  };
  std::ostringstream fire, basic, unary, abstr, states;
  // 9 bits give 512 entries; 512 * 16 = 8192 bytes, which the size column rounds down to 0MB.
  FireOpCache(9).analyze(fire);
  BasicOpCache(7).analyze(basic);
  UnaryOpCache(7).analyze(unary);
  AbstractOpCache(7).analyze(abstr);
  // 65536 entries of 32 bytes are 2097152 bytes, the one row here that reaches whole megabytes.
  StatesOpCache(16).analyze(states);
  const Row rows[] = {
      {fire.str(), "used/not used/entry size/cache size: 0 512 16 0MB\n"},
      {basic.str(), "used/not used/entry size/cache size: 0 128 12 0MB\n"},
      {unary.str(), "used/not used/entry size/cache size: 0 128 8 0MB\n"},
      {abstr.str(), "used/not used/entry size/cache size: 0 128 12 0MB\n"},
      {states.str(), "used/not used/entry size/cache size: 0 65536 32 2MB\n"},
  };
  for (const Row& r : rows) EXPECT_EQ(r.line, r.expected);
}

TEST(OpCache, UsedEntriesCountedAndCleared) {
  BasicOpCache c(4);
  EXPECT_EQ(c.size(), 16u);
  c.at(3) = BasicOpEntry{packOpNode(2, 5), 0, 0};
  // Only the last field is nonzero, and that is enough for the entry to count as used.
  c.at(16 + 4) = BasicOpEntry{0, 0, 7};  // wraps to slot 4
  std::ostringstream os;
  c.analyze(os);
  EXPECT_EQ(os.str(), "used/not used/entry size/cache size: 2 14 12 0MB\n");
  EXPECT_EQ(c.entry(3).op(), 2u);
  EXPECT_EQ(c.entry(3).node(), 5u);
  c.clear();
  std::ostringstream after;
  c.analyze(after);
  EXPECT_EQ(after.str(), "used/not used/entry size/cache size: 0 16 12 0MB\n");

  StatesOpCache s(3);
  s.at(1).node = 9;
  s.at(1).value = 12345;
  // Only the nodes are reset. The 12345 stays behind, so a value next to node 0 is a leftover.
  s.resetNodes();
  EXPECT_EQ(s.entry(1).node, 0u);
  EXPECT_EQ(s.entry(1).value.toString(false), "12345");
}

TEST(ZeroedTable, ZeroAgainSmallAndMapped) {
  for (std::size_t bytes : {std::size_t{64}, std::size_t{4} << 20}) {
    ZeroedTable t(bytes);
    auto* p = static_cast<unsigned char*>(t.data());
    // Marking both ends shows up a zero() that stops short of the full size.
    p[0] = 1;
    p[bytes - 1] = 2;
    t.zero();
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[bytes - 1], 0);
  }
}

}  // namespace
