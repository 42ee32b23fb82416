#include "analyser/witness/ZbddInstances.h"

template class kelvor::witness::EXWitnessGen<kelvor::net_dd::ZbddNetDDInterface, const kelvor::ptnet::Trans*>;
template class kelvor::witness::BasicEUWitnessGen<kelvor::net_dd::ZbddNetDDInterface, const kelvor::ptnet::Trans*>;
template class kelvor::dd_alg::BaseSCCDecomposer<kelvor::net_dd::ZbddNetDDInterface>;
template class kelvor::dd_alg::TerSCCDecomposer<kelvor::net_dd::ZbddNetDDInterface>;
template class kelvor::dd_alg::BasicSCCObserver<kelvor::net_dd::ZbddNetDDInterface>;
template class kelvor::dd_alg::RevSCCObserver<kelvor::net_dd::ZbddNetDDInterface>;
template class kelvor::dd_alg::LivenessSCCObserver<kelvor::net_dd::ZbddNetDDInterface>;
