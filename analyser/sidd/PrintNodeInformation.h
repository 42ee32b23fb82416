// The dump of one index node: its edges on one line and, at the cache
// level, every cached entry list with its rate functions and pairs. Written
// for small models and debugging only.
#pragma once

#include <cstdint>
#include <ostream>

#include "analyser/sidd/NodeCache.h"
#include "analyser/sidd/SINode.h"

namespace kelvor::sidd {

template <class IndexT>
class PrintNodeInformation {
 public:
  explicit PrintNodeInformation(std::ostream& os) : os_(&os) {}

  // The terminals are never dumped. A node without cache slots leaves its
  // edge line open: the next node's leading line break closes it.
  void operator()(const SINode_<IndexT>& node, unsigned number) {
    if (number < 2) return;
    std::ostream& os = *os_;
    os << "\nroot_: " << number << "var_: " << node.level << "\n";
    uint32_t lower = 0;
    for (auto e = node.edgeBegin(); e != node.edgeEnd(); ++e) {
      os << " [" << lower;
      if (e + 1 == node.edgeEnd()) {
        os << ",oo) --> ";
      } else {
        os << "," << e->upperBound() << ") --> ";
      }
      os << e->child() << "#" << static_cast<uint64_t>(e->offset());
      lower = e->upperBound();
    }
    if (!node.cacheAllocated) return;
    for (unsigned i = 0; i < node.nrTransitions; ++i) {
      if (!node.hasCacheMarks[i]) continue;
      os << "\ntransId: " << i << "\n";
      for (const auto& [statesNode, targets] : node.cacheMaps[i]) {
        for (const auto& [target, list] : targets) {
          os << "(" << statesNode << " , " << target << ") --> ";
          if (list != nullptr) list->printData(os);
        }
      }
    }
    os << "\n";
  }

 private:
  std::ostream* os_;
};

}  // namespace kelvor::sidd
