// A memory preset of the interval package: the table sizes that init sets
// up (cache sizes are log2 of their entry counts).
#pragma once

#include <cstdint>

namespace vesk::idd {

class IDDInit {
 public:
  uint32_t maxNodesNr;  // nodes besides the two terminals
  uint32_t uniqueHBitNr;
  uint32_t fireOpCacheBits;
  uint32_t basicOpCacheBits;
  uint32_t unaryOpCacheBits;  // sizes the unary and the abstract cache
  uint32_t statesOpCacheBits;
  uint32_t maxStateOpCacheBits;
  uint32_t listChunkSize;  // cells the list pool allocates at a time
  uint32_t listLimit;      // the list pool's limit in MB

  // Approximate memory of the preset in MB.
  uint32_t calcApproxSize() const;
};

}  // namespace vesk::idd
