// The checker and the CTL step over interval diagrams, compiled once in
// CtlModelChecker.cc. Include this instead of the templates' headers where
// the interval variant is used.
#pragma once

#include "analyser/ctl/checker/CtlModelChecker.h"
#include "analyser/ctl/checker/CtlStep.h"
#include "analyser/ctl/checker/IddCtlOps.h"
#include "analyser/net_dd/ALBasedNetDDInterface.h"
#include "analyser/net_dd/PTNetIddConfig.h"
#include "common/formula/ILFormula.h"

namespace kelvor::ctl {

using IddCtlModelChecker =
    CtlModelChecker<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>, vesk::il::ILFormula>;

extern template class CtlModelChecker<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>,
                                      vesk::il::ILFormula>;
extern template class CtlStepSetup<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;

}  // namespace kelvor::ctl
