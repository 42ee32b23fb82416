// The interval instances.
#include "analyser/witness/BaseSCCDecomposer.h"
#include "analyser/witness/BasicEUWitnessGen.h"
#include "analyser/witness/BasicSCCObserver.h"
#include "analyser/witness/EXWitnessGen.h"
#include "analyser/witness/LivenessSCCObserver.h"
#include "analyser/witness/RevSCCObserver.h"
#include "analyser/witness/TerSCCDecomposer.h"

// Holds the explicit instantiation definitions that answer the extern template declarations
// closing the included headers, for the interval net interface with transition pointers as steps.
// A class given such a declaration in its header needs its definition here, or units relying on it
// may fail to link.
template class kelvor::witness::EXWitnessGen<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>,
                                             const kelvor::ptnet::Trans*>;
template class kelvor::witness::BasicEUWitnessGen<
    kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>, const kelvor::ptnet::Trans*>;
// Instantiating TerSCCDecomposer does not explicitly instantiate its base class, so the base has a
// definition of its own.
template class kelvor::witness::BaseSCCDecomposer<
    kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
template class kelvor::witness::TerSCCDecomposer<
    kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
template class kelvor::witness::BasicSCCObserver<
    kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
template class kelvor::witness::RevSCCObserver<
    kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
template class kelvor::witness::LivenessSCCObserver<
    kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
