// The qualitative analysis options over the zero-suppressed net interface,
// compiled once in ZbddAnalysisOptions.cc. Include this where the 1-bounded
// variant creates them.
#pragma once

#include "analyser/analyses/DDAnalyzeTerSCCs.h"
#include "analyser/analyses/DDCheckDead.h"
#include "analyser/analyses/DDCheckRev.h"
#include "analyser/analyses/DDMaxAnalysis.h"
#include "analyser/analyses/DDMaxStateAnalysis.h"
#include "analyser/analyses/DDStateTransitionsAnalysis.h"
#include "analyser/net_dd/ZbddNetDDInterface.h"
#include "common/zbdd/Fire.h"
#include "common/zbdd/Outputs.h"
#include "common/zbdd/Queries.h"
#include "common/zbdd/SetOps.h"

namespace kelvor::analyses {
extern template class DDMaxAnalysis<kelvor::net_dd::ZbddNetDDInterface>;
extern template class DDMaxStateAnalysis<kelvor::net_dd::ZbddNetDDInterface>;
extern template class DDStateTransitionsAnalysis<kelvor::net_dd::ZbddNetDDInterface>;
extern template class DDCheckRev<kelvor::net_dd::ZbddNetDDInterface>;
extern template class DDCheckDead<kelvor::net_dd::ZbddNetDDInterface>;
extern template class DDAnalyzeTerSCCs<kelvor::net_dd::ZbddNetDDInterface>;
}  // namespace kelvor::analyses
