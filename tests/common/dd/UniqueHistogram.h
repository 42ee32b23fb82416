// Checks the store tests of both packages share: the unique-table histogram
// of analyseUniqueHash read back, and the nodes a collection moved.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace kelvor::test {

struct UniqueHistogram {
  uint64_t slots = 0;
  uint64_t shortChainNodes = 0;    // in chains of length 1 to 9
  uint64_t shortChainSquares = 0;  // the sum of their lengths squared
  uint64_t longChains = 0;         // of length 10 or more
};

// An upper bound of the mean chain length that a stored node sits in, which
// is how many nodes a lookup of it walks at most, for `nodes` stored nodes.
// The long chains hold the nodes the short ones do not; the bound lets one
// of them take all that the others, at 10 each, leave.
inline double meanLookupBound(const UniqueHistogram& h, uint64_t nodes) {
  if (nodes == 0) return 0;
  double squares = static_cast<double>(h.shortChainSquares);
  if (h.longChains > 0) {
    const double rest = static_cast<double>(nodes - h.shortChainNodes) - 10.0 * static_cast<double>(h.longChains - 1);
    squares += rest * rest + 100.0 * static_cast<double>(h.longChains - 1);
  }
  return squares / static_cast<double>(nodes);
}

inline UniqueHistogram parseUniqueHistogram(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line.rfind("uniqueHash elements/entry size/size: ", 0), 0u) << line;
  UniqueHistogram h;
  for (uint32_t len = 0; len < 10; ++len) {
    uint32_t l = 0;
    uint64_t count = 0;
    in >> l >> count;
    EXPECT_EQ(l, len);
    h.slots += count;
    h.shortChainNodes += len * count;
    h.shortChainSquares += uint64_t{len} * len * count;
  }
  std::string ge;
  uint32_t ten = 0;
  in >> ge >> ten >> h.longChains;
  EXPECT_EQ(ge + std::to_string(ten), ">=10");
  h.slots += h.longChains;
  return h;
}

// Stored nodes (index to contents) after a collection that are not the
// reachable ones of before, unchanged at the same index.
template <class Contents>
uint32_t countMoved(const std::map<uint32_t, Contents>& before, const std::map<uint32_t, Contents>& after,
                    const std::set<uint32_t>& reachable) {
  uint32_t moved = 0;
  for (const auto& [i, contents] : after) {
    const auto it = before.find(i);
    moved += reachable.count(i) == 0 || it == before.end() || it->second != contents;
  }
  return moved;
}

}  // namespace kelvor::test
