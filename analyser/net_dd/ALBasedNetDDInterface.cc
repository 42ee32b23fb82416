// The interface over the interval package, compiled once here.
#include "analyser/net_dd/ALBasedNetDDInterface.h"

namespace kelvor::net_dd {
template class ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>;
}
