// The package's statistics output.
#include <cstdio>
#include <ostream>

#include "common/dd/UniqueHashStats.h"
#include "common/zbdd/Zbdd.h"

namespace vesk::zbdd {

// The node total is printed exactly and again in short scientific form: 1234567 comes out as
// 1234567(1.2e+06).
void Zbdd::printStatistics(std::ostream& os) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "totally nodes used: %u(%.1e)\n", ovNodeNr_, static_cast<double>(ovNodeNr_));
  os << buf;
  os << "number of garbage collections: " << gcNr_ << "\n";
  opCaches_.printStatistics(os);
  analyseUniqueHash(os);
}

void Zbdd::analyseUniqueHash(std::ostream& os) {
  // Widened to 64 bits before the addition, so an all-ones mask gives 2^32 instead of wrapping to
  // 0.
  vesk::dd::analyseUniqueHash(os, uniqueHash_, uniqueHBitNr_, nodes_, uint64_t{uniqueMask_} + 1);
}

}  // namespace vesk::zbdd
