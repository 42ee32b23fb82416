// The interval instance, compiled once here.
#include "analyser/dd_alg/BFSReach.h"

namespace kelvor::dd_alg {
template class BFSReach<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
}
