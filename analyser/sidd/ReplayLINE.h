// The row-wise replay at a cache-level node: every row of the node goes to
// the kernel's sink once, in increasing order, its entries collected per
// column from all transitions and runs. Row 0 is consumed while the entries
// are taken; every other row waits in its bucket as open iterators.
//
// Uses process-wide state (the bucket table, the row collector and the
// iterators' free lists): these replays run one at a time.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "analyser/sidd/ExtractionLINE.h"
#include "analyser/sidd/RowBuckets.h"
#include "analyser/sidd/SINode.h"
#include "common/exc/Exc.h"

namespace kelvor::sidd {

// forEach(apply) calls apply(entry, rate, rowBase, colBase) for each cached
// entry of the node. No sink reads the row's product, and the printing and
// export jobs pass a one-entry placeholder as x: x is never read, the sink
// gets 0 for it.
template <class F, class IndexT, class Arg, class ForEach>
void replayLine(ExtractionLINE& extraction, const SINode_<IndexT>& indexNode, uint32_t statesNode, IndexT rowBase,
                Arg& arg, ForEach&& forEach) {
  using Collect = typename F::Collect;
  using Sink = typename F::Basic;
  if (extraction.rowBuckets == nullptr)
    throw vesk::exc::Exc(VESK_HERE, "row-wise replay without a row table: the row-wise caches were not set up");
  const uint64_t rowCount = rowCountOf(indexNode, statesNode);
  if (rowCount > SINode_<IndexT>::maximalRowsInNode) {
    throw vesk::exc::Exc(VESK_HERE, "node with " + std::to_string(rowCount) + " rows exceeds the row table of " +
                                        std::to_string(SINode_<IndexT>::maximalRowsInNode));
  }
  static_assert(std::is_same_v<IndexT, unsigned long>, "the row table holds iterators of 64-bit indices");
  RowBuckets_<IndexT> buckets(extraction.rowBuckets, rowCount);
  forEach([&buckets, rowBase](auto& e, double rate, IndexT /*rows*/, IndexT colBase) {
    IndexPairBase<IndexT>* it = e.getData()->getFirstIndexPair(0, colBase);
    it->value = rate;
    if (it->getRowIndex() != 0) {
      buckets.push(it);
      return;
    }
    Collect::collect(rowBase, it->getColIndex(), rate);
    buckets.advance(it);
  });
  Sink::setValue(arg, rowBase, 0.0, 0);
  for (uint64_t r = 1; r < rowCount; ++r) {
    const IndexT row = rowBase + static_cast<IndexT>(r);
    for (IndexPairBase<IndexT>* it = buckets.head(r); it != nullptr;) {
      IndexPairBase<IndexT>* successor = it->link;
      Collect::collect(row, it->getColIndex(), it->value);
      buckets.advance(it);
      it = successor;
    }
    Sink::setValue(arg, row, 0.0, 0);
  }
}

}  // namespace kelvor::sidd
