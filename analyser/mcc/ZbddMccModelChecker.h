// The contest checker over zero-suppressed diagrams, compiled once in
// MccModelChecker.cc.
#pragma once

#include "analyser/ctl/checker/ZbddCtlChecker.h"
#include "analyser/mcc/MccModelChecker.h"

namespace kelvor::mcc {

using ZbddMccModelChecker = MccModelChecker<kelvor::net_dd::ZbddNetDDInterface, vesk::bl::BLFormula>;

extern template class MccModelChecker<kelvor::net_dd::ZbddNetDDInterface, vesk::bl::BLFormula>;

}  // namespace kelvor::mcc
