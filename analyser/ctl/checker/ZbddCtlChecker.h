// The checker and the CTL step over zero-suppressed diagrams, compiled once
// in ZbddCtlChecker.cc. Include this instead of the templates' headers
// where the 1-bounded variant is used.
#pragma once

#include "analyser/ctl/checker/CtlModelChecker.h"
#include "analyser/ctl/checker/CtlStep.h"
#include "analyser/ctl/checker/ZbddCtlOps.h"
#include "analyser/net_dd/ZbddNetDDInterface.h"
#include "common/formula/BLFormula.h"
#include "common/zbdd/Abstract.h"
#include "common/zbdd/Queries.h"
#include "common/zbdd/SetOps.h"

namespace kelvor::ctl {

using ZbddCtlModelChecker = CtlModelChecker<kelvor::net_dd::ZbddNetDDInterface, vesk::bl::BLFormula>;

extern template class CtlModelChecker<kelvor::net_dd::ZbddNetDDInterface, vesk::bl::BLFormula>;
extern template class CtlStepSetup<kelvor::net_dd::ZbddNetDDInterface>;
extern template void preCheckFormulas<kelvor::net_dd::ZbddNetDDInterface, vesk::bl::BLFormula>(
    const std::list<CTLFormula<vesk::bl::BLFormula>>&, std::ostream&);
extern template void modelCheckCTL<kelvor::net_dd::ZbddNetDDInterface, vesk::bl::BLFormula>(
    const kelvor::dd_alg::ReachAlgoGen<kelvor::net_dd::ZbddNetDDInterface>&, kelvor::net_dd::ZbddNetDDInterface&,
    uint32_t, const vesk::zbdd::Zbdd&, const vesk::zbdd::Zbdd&, const std::list<CTLFormula<vesk::bl::BLFormula>>&,
    std::ostream&);

}  // namespace kelvor::ctl
