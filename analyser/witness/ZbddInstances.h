// The witness generators, the terminal-SCC decomposer and its observers over
// the zero-suppressed net interface, compiled once in ZbddInstances.cc.
// Include this where the 1-bounded variant uses them.
#pragma once

#include "analyser/net_dd/ZbddNetDDInterface.h"
#include "analyser/witness/BaseSCCDecomposer.h"
#include "analyser/witness/BasicEUWitnessGen.h"
#include "analyser/witness/BasicSCCObserver.h"
#include "analyser/witness/EXWitnessGen.h"
#include "analyser/witness/LivenessSCCObserver.h"
#include "analyser/witness/RevSCCObserver.h"
#include "analyser/witness/TerSCCDecomposer.h"
#include "common/zbdd/Fire.h"
#include "common/zbdd/Outputs.h"
#include "common/zbdd/Queries.h"
#include "common/zbdd/SetOps.h"

namespace kelvor::witness {
extern template class EXWitnessGen<kelvor::net_dd::ZbddNetDDInterface, const kelvor::ptnet::Trans*>;
extern template class BasicEUWitnessGen<kelvor::net_dd::ZbddNetDDInterface, const kelvor::ptnet::Trans*>;
}  // namespace kelvor::witness

namespace kelvor::witness {
extern template class BaseSCCDecomposer<kelvor::net_dd::ZbddNetDDInterface>;
extern template class TerSCCDecomposer<kelvor::net_dd::ZbddNetDDInterface>;
extern template class BasicSCCObserver<kelvor::net_dd::ZbddNetDDInterface>;
extern template class RevSCCObserver<kelvor::net_dd::ZbddNetDDInterface>;
extern template class LivenessSCCObserver<kelvor::net_dd::ZbddNetDDInterface>;
}  // namespace kelvor::witness
