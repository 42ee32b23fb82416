/*
 * Compiles the checker and the step for zero-suppressed diagrams. Each of the four instantiations
 * pairs with an extern declaration in the header, so a changed template signature has to be
 * followed in both places.
 */
#include "analyser/ctl/checker/ZbddCtlChecker.h"

#include "common/functions/FunctionRegistry.h"

namespace kelvor::ctl {

using ZbddNetDD = kelvor::net_dd::ZbddNetDDInterface;
using BL = vesk::bl::BLFormula;

template class CtlModelChecker<ZbddNetDD, BL>;
template class CtlStepSetup<ZbddNetDD>;
template void preCheckFormulas<ZbddNetDD, BL>(const std::list<CTLFormula<BL>>&, std::ostream&);
template void modelCheckCTL<ZbddNetDD, BL>(const kelvor::dd_alg::ReachAlgoGen<ZbddNetDD>&, ZbddNetDD&, uint32_t,
                                           const vesk::zbdd::Zbdd&, const vesk::zbdd::Zbdd&,
                                           const std::list<CTLFormula<BL>>&, std::ostream&);

}  // namespace kelvor::ctl
