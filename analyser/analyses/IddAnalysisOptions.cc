// The interval instances.
#include "analyser/analyses/DDAnalyzeTerSCCs.h"
#include "analyser/analyses/DDCheckDead.h"
#include "analyser/analyses/DDCheckRev.h"
#include "analyser/analyses/DDMaxAnalysis.h"
#include "analyser/analyses/DDMaxStateAnalysis.h"
#include "analyser/analyses/DDStateTransitionsAnalysis.h"

// Generates the code of the six analysis templates for the interval net interface. The headers
// declare the same instances extern, so units including them rely on the definitions made here. A
// new analysis needs both halves, the extern declaration in its header and a definition in this
// list, or its uses stay unresolved at link time.
template class kelvor::analyses::DDMaxAnalysis<
    kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
template class kelvor::analyses::DDMaxStateAnalysis<
    kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
template class kelvor::analyses::DDStateTransitionsAnalysis<
    kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
template class kelvor::analyses::DDCheckRev<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
template class kelvor::analyses::DDCheckDead<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
template class kelvor::analyses::DDAnalyzeTerSCCs<
    kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
