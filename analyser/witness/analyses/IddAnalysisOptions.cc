// The interval instances.
#include "analyser/witness/analyses/DDAnalyzeTerSCCs.h"
#include "analyser/witness/analyses/DDCheckDead.h"
#include "analyser/witness/analyses/DDCheckRev.h"
#include "analyser/witness/analyses/DDMaxAnalysis.h"
#include "analyser/witness/analyses/DDMaxStateAnalysis.h"
#include "analyser/witness/analyses/DDStateTransitionsAnalysis.h"

// Instantiates six analysis classes for the interval net interface. An explicit instantiation
// generates the ordinary members whether or not anything calls them, so each one must compile
// against this interface.
template class kelvor::options::DDMaxAnalysis<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
template class kelvor::options::DDMaxStateAnalysis<
    kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
template class kelvor::options::DDStateTransitionsAnalysis<
    kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
// A program may hold only one explicit instantiation definition per class and argument list, so
// these lines must not be repeated in another unit.
template class kelvor::options::DDCheckRev<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
template class kelvor::options::DDCheckDead<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
template class kelvor::options::DDAnalyzeTerSCCs<
    kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
