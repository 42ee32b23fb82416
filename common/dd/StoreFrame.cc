/*
 * Checks table presets, sizes the part of the unique table in use and prints store statistics;
 * start() must precede widen(), which moves both the mask and the node count that due() tests.
 */
#include "common/dd/StoreFrame.h"

#include <cstdio>
#include <ostream>
#include <string>

#include "common/dd/Mix.h"

namespace vesk::dd {

namespace {
// A fresh table starts with this many slots in use.
constexpr uint32_t kStartBits = 10;
}  // namespace

void checkPresetLimits(uint32_t maxNodesNr, std::initializer_list<uint32_t> tableBits) {
  if (maxNodesNr > kMaxTableNodes - 2) {
    throw vesk::exc::Exc(VESK_HERE, "too many nodes for the node table: " + std::to_string(maxNodesNr));
  }
  for (uint32_t b : tableBits) {
    if (b > kMaxTableBits) throw vesk::exc::Exc(VESK_HERE, "Out of memory");
  }
}

void UniquePrefix::start(uint32_t tableBits, uint32_t slotsPerNode) {
  slotsPerNode_ = slotsPerNode;
  fullMask_ = tableMask(tableBits);
  bits_ = tableBits < kStartBits ? tableBits : kStartBits;
  mask_ = tableMask(bits_);
  growAt_ = (uint64_t{mask_} + 1) / 2;
  // Zero would stay zero when doubled, and the last loop in widen() would not end.
  if (growAt_ == 0) growAt_ = 1;
}

bool UniquePrefix::widen(uint64_t nodes) {
  const uint32_t old = mask_;
  // With 1024 slots and two per node, 512 nodes change only growAt_, to 1024; at 1024 nodes the
  // mask becomes 2047 and the result is true.
  while (mask_ < fullMask_ && uint64_t{mask_} + 1 < slotsPerNode_ * nodes) {
    mask_ = (mask_ << 1) | 1u;
    ++bits_;
  }
  while (growAt_ <= nodes) growAt_ *= 2;
  return mask_ != old;
}

void printStoreStatistics(std::ostream& os, const char* nodesFormat, uint32_t ovNodeNr, uint32_t gcNr,
                          const OpCacheSet& caches) {
  char buf[96];
  // The count is passed twice, for %u and %.1e; longer text is cut to fit buf.
  std::snprintf(buf, sizeof buf, nodesFormat, ovNodeNr, static_cast<double>(ovNodeNr));
  os << buf;
  os << "number of garbage collections: " << gcNr << "\n";
  caches.printStatistics(os);
}

}  // namespace vesk::dd
