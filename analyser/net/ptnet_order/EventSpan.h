// Event span measures of a place ordering: how far apart the places of each
// transition lie. Smaller is better for the decision diagrams.
#pragma once

#include "analyser/net/ptnet/PTNetFwd.h"
#include "analyser/net/ptnet_order/Orderings.h"

namespace kelvor::ptnet {

// Sum of the spans over all transitions, divided by (#transitions * #places).
double calcEventSpan(const PTNet& net, const PlaceOrdering& ordering);

// Writes the table of the weighted spans (exponents 0..2 at the lowest,
// highest, mean and median position of each event) to standard output and
// returns the value of exponent 1 at the lowest position.
double calcWeightedEventSpan(const PTNet& net, const PlaceOrdering& ordering);

}  // namespace kelvor::ptnet
