// The interval-diagram instance of the checker and of the CTL step.
#include "analyser/ctl/checker/CtlModelChecker.h"

#include "analyser/ctl/checker/CtlStep.h"
#include "analyser/ctl/checker/IddCtlOps.h"
#include "analyser/net_dd/ALBasedNetDDInterface.h"
#include "analyser/net_dd/PTNetIddConfig.h"
#include "common/functions/FunctionRegistry.h"
#include "common/idd/Abstract.h"
#include "common/idd/StateNr.h"

namespace kelvor::ctl {

using IddNetDD = kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>;
using IL = vesk::il::ILFormula;

// Compiles the checker and step templates for interval diagrams, member by member, so the whole of
// each class must build for this net interface. Units that include IddCtlChecker.h link the two
// classes from here. The two function templates have no extern declaration there, so such callers
// may instantiate them too.
template class CtlModelChecker<IddNetDD, IL>;
template class CtlStepSetup<IddNetDD>;
template void preCheckFormulas<IddNetDD, IL>(const std::list<CTLFormula<IL>>&, std::ostream&);
template void modelCheckCTL<IddNetDD, IL>(const kelvor::dd_alg::ReachAlgoGen<IddNetDD>&, IddNetDD&, uint32_t,
                                          const vesk::idd::Idd&, const vesk::idd::Idd&,
                                          const std::list<CTLFormula<IL>>&, std::ostream&);

}  // namespace kelvor::ctl
