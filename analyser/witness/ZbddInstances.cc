/*
 * Defines the witness generators, the terminal decomposer and the observers over
 * ZbddNetDDInterface, one definition for each extern declaration in the included header.
 */
#include "analyser/witness/ZbddInstances.h"

template class kelvor::witness::EXWitnessGen<kelvor::net_dd::ZbddNetDDInterface, const kelvor::ptnet::Trans*>;
template class kelvor::witness::BasicEUWitnessGen<kelvor::net_dd::ZbddNetDDInterface, const kelvor::ptnet::Trans*>;
// The base needs this line, as the derived instance does not cover it.
template class kelvor::witness::BaseSCCDecomposer<kelvor::net_dd::ZbddNetDDInterface>;
template class kelvor::witness::TerSCCDecomposer<kelvor::net_dd::ZbddNetDDInterface>;
template class kelvor::witness::BasicSCCObserver<kelvor::net_dd::ZbddNetDDInterface>;
template class kelvor::witness::RevSCCObserver<kelvor::net_dd::ZbddNetDDInterface>;
template class kelvor::witness::LivenessSCCObserver<kelvor::net_dd::ZbddNetDDInterface>;
