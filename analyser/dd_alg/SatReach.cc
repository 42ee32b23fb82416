// The interval instance, compiled once here.
#include "analyser/dd_alg/SatReach.h"

namespace kelvor::dd_alg {
template class SatReach<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
}
