/*
 * Generates the six analyses for the zero-suppressed net interface, one for each extern
 * declaration in the included header, so that users of that header link against this single copy.
 */
#include "analyser/analyses/ZbddAnalysisOptions.h"

template class kelvor::analyses::DDMaxAnalysis<kelvor::net_dd::ZbddNetDDInterface>;
template class kelvor::analyses::DDMaxStateAnalysis<kelvor::net_dd::ZbddNetDDInterface>;
template class kelvor::analyses::DDStateTransitionsAnalysis<kelvor::net_dd::ZbddNetDDInterface>;
template class kelvor::analyses::DDCheckRev<kelvor::net_dd::ZbddNetDDInterface>;
template class kelvor::analyses::DDCheckDead<kelvor::net_dd::ZbddNetDDInterface>;
template class kelvor::analyses::DDAnalyzeTerSCCs<kelvor::net_dd::ZbddNetDDInterface>;
