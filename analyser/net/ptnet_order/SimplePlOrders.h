// Place orders that need no analysis of the net: as read, random, and by
// name (byte-wise or natural). Each returns a new ordering of all places.
#pragma once

#include "analyser/net/ptnet/PTNetFwd.h"
#include "analyser/net/ptnet_order/Orderings.h"

namespace kelvor::ptnet {

PlaceOrderingPtr genPlainPlOrder(const PTNet& net);
PlaceOrderingPtr genRandomPlOrder(const PTNet& net);
PlaceOrderingPtr genLexPlOrder(const PTNet& net);
PlaceOrderingPtr genAlphaNumPlOrder(const PTNet& net);

}  // namespace kelvor::ptnet
