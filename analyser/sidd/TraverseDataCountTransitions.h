// The counting kind of the lockstep walk: per transition the number of
// rate-matrix entries over the walked states. Below the cache level it
// caches only how many entries lie below a position, as one run of that
// length with the constant rate 1, which is never evaluated.
#pragma once

#include <cstdint>
#include <memory>

#include "analyser/sidd/CacheDataList.h"
#include "analyser/sidd/CacheEntry.h"
#include "analyser/sidd/SINode.h"
#include "analyser/sidd/Traverse.h"
#include "analyser/sidd/TraverseDataBase.h"
#include "common/functions/repr/SimulatorFunction.h"
#include "common/longint/LongInt.h"

namespace kelvor::sidd {

template <class IndexT>
class TraverseDataCountTransitions_ : public TraverseDataBase_<IndexT> {
 public:
  TraverseDataCountTransitions_() = default;
  explicit TraverseDataCountTransitions_(uint32_t level) : cacheLevel(level) {}

  template <class F>
  static bool useNode(typename F::Extraction& extraction, SINode_<IndexT>& indexNode, uint32_t statesNode,
                      bool* needsTraversal, bool& atCacheLevel, uint32_t recordCount, Traverse_<IndexT>* records,
                      TraverseDataCountTransitions_* const* data) {
    return TraverseDataBase_<IndexT>::template useNode<F>(extraction, indexNode, statesNode, needsTraversal,
                                                          atCacheLevel, recordCount, records, data);
  }

  // Counting reads no rate.
  template <class F>
  static void updateArgument(TraverseDataCountTransitions_&, uint32_t, uint32_t) {}

  template <class F>
  void takeEntry(IndexT, IndexT, const TraverseBranch*) {
    ++pending;
  }
  void startCache(IndexT, IndexT) { pending = 0; }

  // The run (1, 1) ... (pending, pending): its length is the count.
  template <class F>
  CacheDataList_<IndexT>* createCacheData() {
    auto list = std::make_unique<CacheDataList_<IndexT>>();
    IndexDataBase<IndexT>* run = CacheEntry_<IndexT>::template lookUp<F>(1, pending, 1, pending, 1, 1);
    auto rate = std::make_unique<vesk::functions::SimulatorFunction>(1.0);
    auto entry = std::make_unique<CacheEntry_<IndexT>>(run, rate.get());
    rate.release();
    list->addElement(entry.get());
    entry.release();
    pending = 0;
    return list.release();
  }

  const vesk::aux::LongInt& walkResult() const { return total; }

  // Entries met at the one-terminal since the last cache-level start.
  uint64_t pending = 0;
  uint32_t cacheLevel = 0;
  vesk::aux::LongInt total{0};
};

}  // namespace kelvor::sidd
