// The contest checker over interval diagrams, compiled once in
// MccModelChecker.cc.
#pragma once

#include "analyser/ctl/checker/IddCtlChecker.h"
#include "analyser/mcc/MccModelChecker.h"

namespace kelvor::mcc {

using IddMccModelChecker =
    MccModelChecker<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>, vesk::il::ILFormula>;

extern template class MccModelChecker<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>,
                                      vesk::il::ILFormula>;

}  // namespace kelvor::mcc
