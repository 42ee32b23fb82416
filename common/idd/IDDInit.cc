#include "common/idd/IDDInit.h"

namespace vesk::idd {

namespace {
// Each term truncated on its own, in 32-bit arithmetic.
uint32_t mb(uint32_t entrySize, uint32_t bits) { return (entrySize << (bits & 31u)) >> 20; }
}  // namespace

uint32_t IDDInit::calcApproxSize() const {
  uint32_t sum = static_cast<uint32_t>((static_cast<uint64_t>(maxNodesNr) * 48u) >> 20);
  sum += (1u << (uniqueHBitNr & 31u)) >> 18;
  sum += mb(12, basicOpCacheBits);
  sum += mb(8, unaryOpCacheBits);
  sum += mb(12, unaryOpCacheBits);
  sum += mb(16, fireOpCacheBits);
  sum += mb(32, statesOpCacheBits);
  sum += mb(32, maxStateOpCacheBits);
  return sum + listLimit;
}

}  // namespace vesk::idd
