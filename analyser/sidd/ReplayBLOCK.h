// The block-wise replay at a cache-level node: all entries of the node are
// applied into the job's row vector with the old x, then each row of the
// node is finished in place in x and tested for change.
//
// Other jobs read and write x at the same time: every access to x here is a
// relaxed atomic one, each read seeing the old or the new value.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "analyser/sidd/RowBuckets.h"
#include "analyser/sidd/RowChange.h"
#include "analyser/sidd/SINode.h"
#include "common/exc/Exc.h"

namespace kelvor::sidd {

// Rows rowBase .. rowBase + rowCount - 1 of x from y[0 .. rowCount - 1] by
// the kernel K; y is cleared for every row, written or not. True when a row
// changed.
template <class K, class IndexT, class Arg>
bool finishBlockRows(uint64_t rowCount, IndexT rowBase, Arg& arg, double* x, double* y) {
  bool changed = false;
  for (uint64_t i = 0; i < rowCount; ++i) {
    const IndexT r = rowBase + static_cast<IndexT>(i);
    std::atomic_ref<double> xr(x[r]);
    const double old = xr.load(std::memory_order_relaxed);
    double now = old;
    if (newRowValue<K>(arg, r, y[i], old, now)) xr.store(now, std::memory_order_relaxed);
    y[i] = 0.0;
    if (rowChanged(old, now)) changed = true;
  }
  return changed;
}

// forEach(apply) calls apply(entry, rate, rowBase, colBase) for each cached
// entry of the node; y is indexed by the node-relative row, the diagonal
// factors of MVE by the absolute one.
template <class K, class IndexT, class Arg, class ForEach>
bool replayBlock(const SINode_<IndexT>& indexNode, uint32_t statesNode, IndexT rowBase, Arg& arg, ForEach&& forEach) {
  const uint64_t rowCount = rowCountOf(indexNode, statesNode);
  double* x = arg.x->content();
  double* y = arg.y->content();
  // The scratch vector is sized by the set-up; a shorter one would be
  // written past its end.
  if (y == nullptr || rowCount > arg.y->getSize()) {
    throw vesk::exc::Exc(VESK_HERE, "node with " + std::to_string(rowCount) +
                                        " rows exceeds the block's row vector of " +
                                        std::to_string(y == nullptr ? 0 : arg.y->getSize()) + " entries");
  }
  forEach([x, y](auto& e, double rate, IndexT rows, IndexT cols) {
    e.getData()->processData(IndexT(0), rows, cols, rate, x, y);
  });
  return finishBlockRows<K, IndexT>(rowCount, rowBase, arg, x, y);
}

}  // namespace kelvor::sidd
