// The interval instance, compiled once here.
#include "analyser/dd_alg/SingleFireSatReach.h"

namespace kelvor::dd_alg {
template class SingleFireSatReach<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
}
