// The block-wise replay at a cache-level node: all entries of the node are
// applied into the job's row vector with the old x, then each row of the
// node is finished in place in x and tested for change.
//
// Other jobs read and write x at the same time: every access to x here is a
// relaxed atomic one, each read seeing the old or the new value.
#pragma once

#include <atomic>
#include <cstdint>

#include "analyser/sidd/RowBuckets.h"
#include "analyser/sidd/RowChange.h"
#include "analyser/sidd/SINode.h"

namespace kelvor::sidd {

// x = (1 - omega) * old + omega * v * D when v > 0, else x stays; y is
// cleared for every row. True when a row changed.
template <class IndexT>
bool finishBlockRows(uint64_t rowCount, IndexT rowBase, double omega, double* x, double* y, const double* d) {
  bool changed = false;
  for (uint64_t i = 0; i < rowCount; ++i) {
    std::atomic_ref<double> xi(x[rowBase + i]);
    const double old = xi.load(std::memory_order_relaxed);
    const double v = y[i];
    double now = old;
    if (v > 0) {
      const double target = v * d[rowBase + i];
      now = omega == 1.0 ? target : (1.0 - omega) * old + omega * target;
      xi.store(now, std::memory_order_relaxed);
    }
    y[i] = 0.0;
    if (rowChanged(old, now)) changed = true;
  }
  return changed;
}

// forEach(apply) calls apply(entry, rate, rowBase, colBase) for each cached
// entry of the node; y is indexed by the node-relative row, D by the
// absolute one.
template <class IndexT, class Arg, class ForEach>
bool replayBlock(const SINode_<IndexT>& indexNode, uint32_t statesNode, IndexT rowBase, Arg& arg, ForEach&& forEach) {
  double* x = arg.x->content();
  double* y = arg.y->content();
  forEach([x, y](auto& e, double rate, IndexT rows, IndexT cols) {
    e.getData()->processData(IndexT(0), rows, cols, rate, x, y);
  });
  return finishBlockRows<IndexT>(rowCountOf(indexNode, statesNode), rowBase, arg.omega, x, y, arg.diag->content());
}

}  // namespace kelvor::sidd
