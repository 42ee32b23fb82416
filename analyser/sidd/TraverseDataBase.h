// The node hook shared by the data kinds of the lockstep walk that take the
// entries at the one-terminal and cache them at the cache level (counting
// and cache building). A kind TD using it provides the fields cacheLevel
// and total and
//   template <class F> void takeEntry(IndexT row, IndexT column,  // one entry below
//                                     const TraverseBranch* branch);
//   void startCache(IndexT rowBase, IndexT colBase);  // a position without a list
#pragma once

#include <cstdint>

#include "analyser/sidd/CacheDataList.h"
#include "analyser/sidd/NodeCache.h"
#include "analyser/sidd/SINode.h"
#include "analyser/sidd/Traverse.h"
#include "common/longint/LongInt.h"

namespace kelvor::sidd {

// Adds a 64-bit count in full.
inline void addCount(vesk::aux::LongInt& sum, uint64_t n) {
  if (n <= 0xFFFFFFFFu) {
    sum += static_cast<unsigned>(n);
    return;
  }
  vesk::aux::LongInt high(static_cast<unsigned>(n >> 32));
  high *= 65536u;
  high *= 65536u;
  high += static_cast<unsigned>(n & 0xFFFFFFFFu);
  sum += high;
}

template <class IndexT>
class TraverseDataBase_ {
 public:
  // True when the node is fully handled: below it nothing is left to walk.
  template <class F, class TD>
  static bool useNode(typename F::Extraction& /*extraction*/, SINode_<IndexT>& indexNode, uint32_t statesNode,
                      bool* needsTraversal, bool& atCacheLevel, uint32_t recordCount, Traverse_<IndexT>* records,
                      TD* const* data) {
    if (statesNode == 0) return true;
    if (statesNode == 1) {
      for (uint32_t k = 1; k < recordCount; ++k) {
        TD& d = *data[records[k].transition];
        d.template takeEntry<F>(records[0].stateOffset, records[k].stateOffset, records[k].branch);
        d.total += 1u;
      }
      return true;
    }
    if (data[0]->cacheLevel != indexNode.level) return false;
    atCacheLevel = true;
    bool handled = true;
    for (uint32_t k = 1; k < recordCount; ++k) {
      const Traverse_<IndexT>& r = records[k];
      TD& d = *data[r.transition];
      needsTraversal[k] = true;
      const CacheDataList_<IndexT>* list = nullptr;
      if (indexNode.cacheAllocated && indexNode.hasCacheMarks[r.transition])
        list = indexNode.getCacheData(statesNode, r.indexNode, r.transition);
      if (list != nullptr) {
        needsTraversal[k] = false;
        for (uint64_t i = 0; i < list->size(); ++i)
          addCount(d.total, list->getElementAt(static_cast<unsigned>(i))->entries());
      } else {
        d.startCache(records[0].stateOffset, r.stateOffset);
        handled = false;
      }
    }
    return handled;
  }
};

}  // namespace kelvor::sidd
