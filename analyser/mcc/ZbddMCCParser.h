// The contest reader over zero-suppressed diagrams, compiled once in
// MCCParser.cc. Its false atom is the boolean false.
#pragma once

#include "analyser/mcc/MCCParser.h"
#include "analyser/net_dd/ZbddNetDDInterface.h"
#include "common/formula/BLFormula.h"

namespace kelvor::mcc {

using ZbddMCCParser = MCCParser<kelvor::net_dd::ZbddNetDDInterface, vesk::bl::BLFormula>;

extern template class MCCParser<kelvor::net_dd::ZbddNetDDInterface, vesk::bl::BLFormula>;

}  // namespace kelvor::mcc
