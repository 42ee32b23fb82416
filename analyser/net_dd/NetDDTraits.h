// The types a model over the net's diagrams is built from: the diagram
// type, the static net configuration and the net interface over it. The
// driver's analysis configurations extend these; the stochastic models need
// no more than this.
#pragma once

#include "analyser/net_dd/ALBasedNetDDInterface.h"
#include "analyser/net_dd/PTNetIddConfig.h"
#include "common/idd/Idd.h"

namespace kelvor::net_dd {

template <class DDType, class NetConfig>
struct NetDDTraits {
  using DD = DDType;
  using NetCfg = NetConfig;
  using NetDD = ALBasedNetDDInterface<NetCfg>;
};

// Interval Decision Diagrams over the place/transition net.
using IddNetDDTraits = NetDDTraits<vesk::idd::Idd, kelvor::ptnet_idd::PTNetIddConfig>;

}  // namespace kelvor::net_dd
