/*
 * Emits the code of four algorithms and three choices for the zero-suppressed interface; each
 * extern declaration in the header needs its matching line here, or linking can fail.
 */
#include "analyser/dd_alg/ZbddReachAlgos.h"

namespace kelvor::dd_alg {
template class BFSReach<kelvor::net_dd::ZbddNetDDInterface>;
template class ChainReach<kelvor::net_dd::ZbddNetDDInterface>;
template class SatReach<kelvor::net_dd::ZbddNetDDInterface>;
template class SingleFireSatReach<kelvor::net_dd::ZbddNetDDInterface>;
}  // namespace kelvor::dd_alg

namespace kelvor::dd_alg {
template class RAlgBFS<kelvor::net_dd::ZbddNetDDInterface>;
template class RAlgChain<kelvor::net_dd::ZbddNetDDInterface>;
template class RAlgSat<kelvor::net_dd::ZbddNetDDInterface>;
}  // namespace kelvor::dd_alg
