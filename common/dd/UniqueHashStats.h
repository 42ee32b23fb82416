// Chain lengths of a package's unique table, for its statistics output.
#pragma once

#include <cstdint>
#include <ostream>

namespace vesk::dd {

// "uniqueHash elements/entry size/size: " and a histogram of the chain
// lengths 0 to 9 and ">= 10". Nodes link their chains by chainNext(). Only
// the first `used` slots can hold chains; the rest count as empty.
template <class Node>
void analyseUniqueHash(std::ostream& os, const uint32_t* uniqueHash, uint32_t bits, const Node* nodes,
                       uint64_t used = ~uint64_t{0}) {
  if (uniqueHash == nullptr) return;
  const uint64_t size = uint64_t{1} << bits;
  if (used > size) used = size;
  uint32_t buckets[11] = {};
  buckets[0] = static_cast<uint32_t>(size - used);
  for (uint64_t s = 0; s < used; ++s) {
    uint32_t len = 0;
    for (uint32_t i = uniqueHash[s]; i != 0 && len < 10; i = nodes[i].chainNext()) ++len;
    ++buckets[len];
  }
  os << "uniqueHash elements/entry size/size: " << size << " " << 4 << " " << (size >> 18) << "MB\n";
  for (uint32_t i = 0; i < 10; ++i) os << i << " " << buckets[i] << "\n";
  os << ">= " << 10 << " " << buckets[10] << "\n";
}

}  // namespace vesk::dd
