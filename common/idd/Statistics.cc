// The package's statistics output.
#include <ostream>

#include "common/dd/UniqueHashStats.h"
#include "common/idd/Idd.h"

namespace vesk::idd {

// ovNodeNr_ counts the nodes insert_ has created; gc does not lower it.
void Idd::printStatistics(std::ostream& os) {
  vesk::dd::printStoreStatistics(os, "totally nodes used: %u (%.1e)\n", ovNodeNr_, gcNr_, opCaches_);
  analyseUniqueHash(os);
}

void Idd::analyseUniqueHash(std::ostream& os) {
  // Widened to 64 bits before adding 1, so a mask of all ones would not wrap to 0.
  vesk::dd::analyseUniqueHash(os, uniqueHash_, uniqueHBitNr_, nodes_, uint64_t{unique_.mask()} + 1);
}

}  // namespace vesk::idd
