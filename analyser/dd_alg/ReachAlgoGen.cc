// The choices over the interval interface, compiled once here so that their
// templates are checked with the module.
#include "analyser/dd_alg/RAlgBFS.h"
#include "analyser/dd_alg/RAlgChain.h"
#include "analyser/dd_alg/RAlgSat.h"

namespace kelvor::dd_alg {
using IddNetDD = kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>;
template class RAlgBFS<IddNetDD>;
template class RAlgChain<IddNetDD>;
template class RAlgSat<IddNetDD>;
}  // namespace kelvor::dd_alg
