// The package's statistics output.
#include <cstdio>
#include <ostream>

#include "common/zbdd/Zbdd.h"

namespace vesk::zbdd {

namespace {

template <class Cache>
void cacheLine(std::ostream& os, const char* label, const Cache* cache) {
  if (cache == nullptr) return;
  os << label << "hits/miss/sum: " << cache->hits << " " << cache->misses << " "
     << static_cast<uint32_t>(cache->hits + cache->misses) << "\n";
  cache->analyze(os);
}

}  // namespace

void Zbdd::printStatistics(std::ostream& os) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "totally nodes used: %u(%.1e)\n", ovNodeNr_, static_cast<double>(ovNodeNr_));
  os << buf;
  os << "number of garbage collections: " << gcNr_ << "\n";
  cacheLine(os, "fire ops cache: ", fireOpCache_);
  cacheLine(os, "basic ops cache: ", basicOpCache_);
  cacheLine(os, "unary ops cache: ", unaryOpCache_);
  cacheLine(os, "abstract ops cache: ", abstractOpCache_);
  cacheLine(os, "state nr cache: ", statesOpCache_);
  cacheLine(os, "max state cache: ", maxstateOpCache_);
  analyseUniqueHash(os);
}

void Zbdd::analyseUniqueHash(std::ostream& os) {
  if (uniqueHash_ == nullptr) return;
  const uint64_t size = uint64_t{1} << uniqueHBitNr_;
  uint32_t buckets[11] = {};
  for (uint64_t s = 0; s < size; ++s) {
    uint32_t len = 0;
    for (uint32_t i = uniqueHash_[s]; i != 0 && len < 10; i = nodes_[i].chainNext()) ++len;
    ++buckets[len];
  }
  os << "uniqueHash elements/entry size/size: " << size << " " << 4 << " " << (size >> 18) << "MB\n";
  for (uint32_t i = 0; i < 10; ++i) os << i << " " << buckets[i] << "\n";
  os << ">= " << 10 << " " << buckets[10] << "\n";
}

}  // namespace vesk::zbdd
