// The interval instance, compiled once here.
#include "analyser/dd_alg/ChainReach.h"

namespace kelvor::dd_alg {
template class ChainReach<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
}
