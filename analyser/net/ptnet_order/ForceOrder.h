// The FORCE heuristic over places and transitions together: each node moves
// to the centre of gravity of the hyperedges it belongs to, the nodes are
// ranked by that value, and the ranking of the smallest span is kept.
#pragma once

#include <vector>

#include "analyser/net/ptnet/PTNetFwd.h"
#include "analyser/net/ptnet_order/Orderings.h"

namespace kelvor::ptnet {

// One computation yields both orderings; the caller takes them over.
struct genForceOrder {
  PlaceOrderingPtr placeOrdering;
  TransOrderingPtr transOrdering;

  void operator()(const PTNet& net, bool flag = false);

  // Iterations run by the last call.
  unsigned iterations = 0;
};

PlaceOrderingPtr genForcePlOrder(const PTNet& net);
TransOrderingPtr genForceTrOrder(const PTNet& net);

// Rewrites positions as the ranks of the values, ascending; values at or
// below 0 rank last. Values within a relative 2^-52 count as equal and keep
// their relative order.
void sort_by(std::vector<unsigned long>& positions, const std::vector<double>& values);

}  // namespace kelvor::ptnet
