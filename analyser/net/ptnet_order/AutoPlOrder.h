// Place orders made from other orderings: the automatic choice among the
// heuristics by the weighted event span, and the order derived from a
// transition ordering.
#pragma once

#include "analyser/net/ptnet/PTNetFwd.h"
#include "analyser/net/ptnet_order/Orderings.h"

namespace kelvor::ptnet {

class PTNetBasicMarking;

// Runs FORCE, the spanning tree and both Quelm orders as four tasks on
// threads of their own and returns the plain order, or the first candidate
// whose weighted event span is strictly smaller. Prints the five tables and
// the spans; an exception inside a task leaves through this call.
PlaceOrderingPtr genAutoPlOrder(const PTNet& net, const PTNetBasicMarking& m0);

// Collects the pre- and then the post-places of the transitions in the
// given order from the last position downwards.
PlaceOrderingPtr genPlOrderUsingTro(const PTNet& net, const TransOrdering& trOrdering);

}  // namespace kelvor::ptnet
