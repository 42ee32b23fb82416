// The row-wise replay at a cache-level node: every row of the node is
// finished once, in increasing order, its entries taken per column from all
// transitions and runs. Row 0 is consumed while the entries are taken;
// every other row waits in its bucket as open iterators.
//
// Uses process-wide state (the bucket table, the row collector and the
// iterators' free lists): these replays run one at a time.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "analyser/sidd/ExtractionLINE.h"
#include "analyser/sidd/NoCollect.h"
#include "analyser/sidd/ReplayPair.h"
#include "analyser/sidd/RowBuckets.h"
#include "analyser/sidd/RowChange.h"
#include "analyser/sidd/SINode.h"
#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"

namespace kelvor::sidd {

// forEach(apply) calls apply(entry, rate, rowBase, colBase) for each cached
// entry of the node; rows.add(row, col, rate) takes one pair, rows.finish(row)
// ends a row. Row 0 is finished even when the node has no rows; row 0 takes
// its pairs in record and list order, the other rows in bucket order, the
// iterator pushed last first.
template <class IndexT, class ForEach, class Rows>
void walkLineRows(ExtractionLINE& extraction, const SINode_<IndexT>& indexNode, uint32_t statesNode, IndexT rowBase,
                  ForEach&& forEach, Rows& rows) {
  if (extraction.rowBuckets == nullptr)
    throw vesk::exc::Exc(VESK_HERE, "row-wise replay without a row table: the row-wise caches were not set up");
  const uint64_t rowCount = rowCountOf(indexNode, statesNode);
  if (rowCount > SINode_<IndexT>::maximalRowsInNode) {
    throw vesk::exc::Exc(VESK_HERE, "node with " + std::to_string(rowCount) + " rows exceeds the row table of " +
                                        std::to_string(SINode_<IndexT>::maximalRowsInNode));
  }
  static_assert(std::is_same_v<IndexT, unsigned long>, "the row table holds iterators of 64-bit indices");
  RowBuckets_<IndexT> buckets(extraction.rowBuckets, rowCount);
  forEach([&buckets, &rows, rowBase](auto& e, double rate, IndexT /*rows*/, IndexT colBase) {
    IndexPairBase<IndexT>* it = e.getData()->getFirstIndexPair(0, colBase);
    it->value = rate;
    if (it->getRowIndex() != 0) {
      buckets.push(it);
      return;
    }
    rows.add(rowBase, it->getColIndex(), rate);
    buckets.advance(it);
  });
  rows.finish(rowBase);
  for (uint64_t r = 1; r < rowCount; ++r) {
    // A node's rows may be many: a listing of them stops at Ctrl-C.
    if ((r & 1023) == 0) VESK_POLL_INTERRUPT();
    const IndexT row = rowBase + static_cast<IndexT>(r);
    for (IndexPairBase<IndexT>* it = buckets.head(r); it != nullptr;) {
      IndexPairBase<IndexT>* successor = it->link;
      rows.add(row, it->getColIndex(), it->value);
      buckets.advance(it);
      it = successor;
    }
    rows.finish(row);
  }
}

// The rows handed to the kernel's sink through the row collector. No sink
// reads the row's product, and the printing and export jobs pass a
// one-entry placeholder as x: x is never read, the sink gets 0 for it.
template <class F, class Arg>
struct CollectedRows {
  Arg& arg;
  template <class IndexT>
  void add(IndexT row, IndexT col, double rate) {
    F::Collect::collect(row, col, rate);
  }
  template <class IndexT>
  void finish(IndexT row) {
    F::Basic::setValue(arg, row, 0.0, 0);
  }
};

// The rows of a Gauss-Seidel sweep, finished in x itself: later rows read
// the new values of earlier ones. The new value is read back through y,
// which shares x's storage.
template <class F, class Arg>
struct SweptRows {
  using Mode = typename F::ValueMode;
  using Kernel = typename F::Basic;

  explicit SweptRows(Arg& a) : arg(a), x(a.x->content()), y(a.y == nullptr ? nullptr : a.y->content()) {
    if (x == nullptr || y != x)
      throw vesk::exc::Exc(VESK_HERE, "in-place row-wise sweep needs y to share the storage of x");
  }

  template <class IndexT>
  void add(IndexT row, IndexT col, double rate) {
    sum += pairTerm<Mode>(col, row, rate, x);
  }
  template <class IndexT>
  void finish(IndexT row) {
    const double old = x[row];
    double now = old;
    if (newRowValue<Kernel>(arg, row, sum, old, now)) x[row] = now;
    sum = 0.0;
    if (rowChanged(old, y[row])) changed = true;
  }

  Arg& arg;
  double* x;
  const double* y;
  double sum = 0.0;
  bool changed = false;
};

// Collecting replays (the row sinks) and in-place sweeps share the walk;
// true when a swept row changed.
template <class F, class IndexT, class Arg, class ForEach>
bool replayLine(ExtractionLINE& extraction, const SINode_<IndexT>& indexNode, uint32_t statesNode, IndexT rowBase,
                Arg& arg, ForEach&& forEach) {
  if constexpr (std::is_same_v<typename F::Collect, NoCollect>) {
    SweptRows<F, Arg> rows(arg);
    walkLineRows(extraction, indexNode, statesNode, rowBase, forEach, rows);
    return rows.changed;
  } else {
    CollectedRows<F, Arg> rows{arg};
    walkLineRows(extraction, indexNode, statesNode, rowBase, forEach, rows);
    return false;
  }
}

}  // namespace kelvor::sidd
