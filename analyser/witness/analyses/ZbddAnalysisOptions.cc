/*
 * Instantiates the analysis classes of IddAnalysisOptions.cc over ZbddNetDDInterface, so their
 * ordinary members must compile against both net interfaces.
 */
#include "analyser/witness/analyses/ZbddAnalysisOptions.h"

template class kelvor::options::DDMaxAnalysis<kelvor::net_dd::ZbddNetDDInterface>;
template class kelvor::options::DDMaxStateAnalysis<kelvor::net_dd::ZbddNetDDInterface>;
template class kelvor::options::DDStateTransitionsAnalysis<kelvor::net_dd::ZbddNetDDInterface>;
template class kelvor::options::DDCheckRev<kelvor::net_dd::ZbddNetDDInterface>;
template class kelvor::options::DDCheckDead<kelvor::net_dd::ZbddNetDDInterface>;
template class kelvor::options::DDAnalyzeTerSCCs<kelvor::net_dd::ZbddNetDDInterface>;
