// The row table of the row-ordered replays: one list head of open iterators
// per node-relative row, chained through the iterators' link fields, the
// rate of an iterator's group kept in its value field.
#pragma once

#include <cstdint>
#include <string>

#include "analyser/sidd/IndexPairBase.h"
#include "analyser/sidd/SINode.h"
#include "common/exc/Exc.h"

namespace kelvor::sidd {

// The rows of the cached groups below the states node, 0 when the node has
// none; the lookup adds no entry.
template <class IndexT>
inline uint64_t rowCountOf(const SINode_<IndexT>& indexNode, uint32_t statesNode) {
  const auto it = indexNode.maximalRows.find(statesNode);
  return it == indexNode.maximalRows.end() ? 0 : it->second;
}

template <class IndexT>
class RowBuckets_ {
 public:
  using It = IndexPairBase<IndexT>;

  // heads has at least rows slots.
  RowBuckets_(It** heads, uint64_t rows) : heads_(heads), rows_(rows) {
    for (uint64_t r = 0; r < rows; ++r) heads_[r] = nullptr;
  }

  uint64_t rows() const { return rows_; }
  It* head(uint64_t row) const { return heads_[row]; }

  // A row outside the node's count means the row information is stale: an
  // internal error, not a write past the table.
  void push(It* it) {
    const IndexT row = it->getRowIndex();
    if (row >= rows_) {
      throw vesk::exc::Exc(VESK_HERE, "cached row " + std::to_string(row) + " outside the node's " +
                                          std::to_string(rows_) + " rows: row information not created");
    }
    it->link = heads_[row];
    heads_[row] = it;
  }

  // Within a group the rows strictly increase, so an advanced iterator
  // always lands in a later row; a finished one goes back to its owner.
  void advance(It* it) {
    it->next();
    if (it->isValid()) {
      push(it);
    } else {
      it->link = nullptr;
      it->release();
    }
  }

 private:
  It** heads_;
  uint64_t rows_;
};

}  // namespace kelvor::sidd
