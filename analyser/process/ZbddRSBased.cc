/*
 * Instantiates the analysis template for the zero-suppressed configuration in this one unit. The
 * includes have to come before the instantiation, because it covers only the members whose
 * definitions are visible at that point.
 */
#include "analyser/process/ZbddRSBased.h"

#include "analyser/analyses/ZbddAnalysisOptions.h"
#include "analyser/ctl/checker/ZbddCtlChecker.h"
#include "analyser/dd_alg/ZbddReachAlgos.h"
#include "analyser/mcc/ZbddMccModelChecker.h"
#include "analyser/process/RSBasedAnalysisHooks.h"
#include "analyser/process/RSBasedAnalysisInit.h"
#include "analyser/process/RSBasedAnalysisPipeline.h"
#include "analyser/process/RSBasedAnalysisSetup.h"
#include "common/zbdd/Outputs.h"
#include "common/zbdd/Queries.h"
#include "common/zbdd/SetOps.h"

namespace kelvor::process {

template class RSBasedAnalysis<RSBasedPTNetZbddCfg>;

ZbddRSBased::~ZbddRSBased() = default;

}  // namespace kelvor::process
