// A memory preset of the zero-suppressed package: the table sizes that init
// sets up (cache sizes are log2 of their entry counts). The node table
// starts at a sixty-fourth of maxNodesNr and grows towards it.
#pragma once

#include <cstdint>

namespace vesk::zbdd {

class ZbddInit {
 public:
  uint32_t maxNodesNr;
  uint32_t uniqueHBitNr;
  uint32_t fireOpCacheBits;
  uint32_t basicOpCacheBits;
  uint32_t unaryOpCacheBits;  // sizes the unary and the abstract cache
  uint32_t statesOpCacheBits;
  uint32_t maxStateOpCacheBits;

  // Approximate memory of the preset in MB, each term truncated on its own
  // (16 bytes a node, counted at the table's largest size; the abstract
  // cache is not counted). Inline so that option code can show it without
  // linking the package.
  uint32_t calcApproxSize() const {
    auto mb = [](uint32_t entrySize, uint32_t bits) { return (entrySize << (bits & 31u)) >> 20; };
    uint32_t sum = maxNodesNr >> 16;
    sum += (1u << (uniqueHBitNr & 31u)) >> 18;
    sum += mb(12, basicOpCacheBits);
    sum += mb(8, unaryOpCacheBits);
    sum += mb(16, fireOpCacheBits);
    sum += mb(32, statesOpCacheBits);
    sum += mb(32, maxStateOpCacheBits);
    return sum;
  }
};

}  // namespace vesk::zbdd
