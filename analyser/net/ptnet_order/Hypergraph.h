// The hypergraph form of a net used by the FORCE heuristic and its measure.
// Internal to the ordering module.
#pragma once

#include <cstdint>
#include <vector>

namespace kelvor::ptnet {

struct node {
  uint64_t index;  // member index in net order
  double weight;   // pull of the member, ignored by the measure
};

using Hyperedge = std::vector<node>;
using Hypergraph = std::vector<Hyperedge>;

// Median of positions; reorders the vector. An empty vector raises
// vesk::aux::median_of_empty_list_exception.
double medianOf(std::vector<unsigned long>& positions);

// The quadratic median-weighted event span of the hyperedges for the member
// positions; empty hyperedges add nothing.
double weightedEventSpan(const Hypergraph& hyperedges, const std::vector<unsigned long>& positions);

}  // namespace kelvor::ptnet
