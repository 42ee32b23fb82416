/*
 * Builds each place ordering by handing the net's places, as read, shuffled or sorted with a name
 * comparison, to orderOf, the template that the transition orders use too.
 */
#include "analyser/net/ptnet_order/SimplePlOrders.h"

#include <algorithm>
#include <vector>

#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net/ptnet_order/ListOrders.h"

namespace kelvor::ptnet {

// Also the fallback of genSpanningTreePlOrder when it keeps no run.
PlaceOrderingPtr genPlainPlOrder(const PTNet& net) { return orderOf<PlaceOrdering>(net.getPlaces()); }

PlaceOrderingPtr genRandomPlOrder(const PTNet& net) { return orderOf<PlaceOrdering>(shuffled(net.getPlaces())); }

PlaceOrderingPtr genLexPlOrder(const PTNet& net) { return orderOf<PlaceOrdering>(sorted(net.getPlaces(), ByName())); }

PlaceOrderingPtr genAlphaNumPlOrder(const PTNet& net) {
  return orderOf<PlaceOrdering>(sorted(net.getPlaces(), ByAlphaNum()));
}

}  // namespace kelvor::ptnet
