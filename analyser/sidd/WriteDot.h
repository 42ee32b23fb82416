// One index node as Graphviz dot: the node with its level and number, and
// one arrow per interval labelled with the interval and its offset. The
// sentinel closes the node with the interval up to infinity and the states
// below it.
#pragma once

#include <cstdint>
#include <ostream>

#include "analyser/sidd/SINode.h"

namespace kelvor::sidd {

template <class IndexT>
class WriteDot {
 public:
  explicit WriteDot(std::ostream& os) : os_(os) {}

  void operator()(const SINode_<IndexT>& node, unsigned k) {
    if (k < 2) return;  // the terminals are boxes of the header
    os_ << k << "[label=\"" << node.level << " [" << k << "]" << (node.cacheAllocated ? "CN" : "") << "\"];\n";
    uint32_t lower = 0;
    for (auto e = node.edgeBegin(); e != node.edgeEnd(); ++e) {
      os_ << k << "->" << e->child() << "[label=\"[" << lower;
      if (e + 1 != node.edgeEnd())
        os_ << "," << e->upperBound() << ") # ";
      else
        os_ << ", oo)  # ";
      os_ << static_cast<uint64_t>(e->offset()) << "\"];\n";
      lower = e->upperBound();
    }
  }

 private:
  std::ostream& os_;
};

}  // namespace kelvor::sidd
