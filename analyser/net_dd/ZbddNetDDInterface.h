// The net interface over the zero-suppressed package, compiled once in
// ZbddNetDDInterface.cc. Include this where the 1-bounded variant is used.
#pragma once

#include "analyser/net_dd/ALBasedNetDDInterface.h"
#include "analyser/net_dd/PTNetZbddConfig.h"

namespace kelvor::net_dd {
using ZbddNetDDInterface = ALBasedNetDDInterface<kelvor::ptnet_zbdd::PTNetZbddConfig>;
extern template class ALBasedNetDDInterface<kelvor::ptnet_zbdd::PTNetZbddConfig>;
}  // namespace kelvor::net_dd
