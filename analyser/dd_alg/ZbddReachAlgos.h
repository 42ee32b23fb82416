// The reachability algorithms and their choices over the zero-suppressed
// net interface, compiled once in ZbddReachAlgos.cc. Include this where the
// 1-bounded variant builds its algorithms.
#pragma once

#include "analyser/dd_alg/BFSReach.h"
#include "analyser/dd_alg/ChainReach.h"
#include "analyser/dd_alg/RAlgBFS.h"
#include "analyser/dd_alg/RAlgChain.h"
#include "analyser/dd_alg/RAlgSat.h"
#include "analyser/dd_alg/SatReach.h"
#include "analyser/dd_alg/SingleFireSatReach.h"
#include "analyser/net_dd/ZbddNetDDInterface.h"

namespace kelvor::dd_alg {
extern template class BFSReach<kelvor::net_dd::ZbddNetDDInterface>;
extern template class ChainReach<kelvor::net_dd::ZbddNetDDInterface>;
extern template class SatReach<kelvor::net_dd::ZbddNetDDInterface>;
extern template class SingleFireSatReach<kelvor::net_dd::ZbddNetDDInterface>;
}  // namespace kelvor::dd_alg

namespace kelvor::dd_alg {
extern template class RAlgBFS<kelvor::net_dd::ZbddNetDDInterface>;
extern template class RAlgChain<kelvor::net_dd::ZbddNetDDInterface>;
extern template class RAlgSat<kelvor::net_dd::ZbddNetDDInterface>;
}  // namespace kelvor::dd_alg
