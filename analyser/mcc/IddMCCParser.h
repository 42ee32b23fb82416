// The contest reader over interval diagrams, compiled once in MCCParser.cc.
#pragma once

#include "analyser/mcc/MCCParser.h"
#include "analyser/net_dd/ALBasedNetDDInterface.h"
#include "analyser/net_dd/PTNetIddConfig.h"
#include "common/formula/ILFormula.h"

namespace kelvor::mcc {

using IddMCCParser =
    MCCParser<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>, vesk::il::ILFormula>;

extern template class MCCParser<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>,
                                vesk::il::ILFormula>;

}  // namespace kelvor::mcc
