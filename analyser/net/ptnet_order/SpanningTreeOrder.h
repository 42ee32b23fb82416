// Place order from Prim's minimum spanning tree over a graph of the places:
// places that share small transitions are taken in one after the other.
#pragma once

#include "analyser/net/ptnet/PTNetFwd.h"
#include "analyser/net/ptnet_order/Orderings.h"

namespace kelvor::ptnet {

class PTNetMarking;

// The marking is not used.
PlaceOrderingPtr genSpanningTreePlOrder(const PTNet& net, const PTNetMarking& m0);

}  // namespace kelvor::ptnet
