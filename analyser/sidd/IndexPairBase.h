// The iterator over the (row, column) pairs of one compressed index data
// instance, and the part of its implementation that the encodings share.
#pragma once

#include <cstdint>

namespace kelvor::sidd {

template <class IndexT>
class IndexDataBase;

template <class IndexT>
class IndexPairBase {
 public:
  virtual IndexT getColIndex() = 0;
  virtual IndexT getRowIndex() = 0;
  virtual bool isValid() = 0;
  virtual void next() = 0;
  // Gives the iterator back to its instance; it must not be used afterwards.
  virtual void release() = 0;
  virtual ~IndexPairBase() = default;
  // Back on the first pair with new shifts; link and value stay as they are.
  virtual void set(IndexT rowShift, IndexT colShift) = 0;

  // Both belong to the walker: the row-ordered replay chains the open
  // iterators through link and keeps the group's rate in value.
  IndexPairBase* link = nullptr;
  double value = 0.0;
};

// Owner, position and the current pair; every encoding except the explicit
// pair list walks its words with this state and adds only its own step.
template <class IndexT>
class IndexPairRun_ : public IndexPairBase<IndexT> {
 public:
  IndexT getColIndex() override { return col_; }
  IndexT getRowIndex() override { return row_; }
  bool isValid() override { return position_ < owner_->entries(); }
  void release() override { owner_->releaseIndexPair(this); }
  void set(IndexT rowShift, IndexT colShift) override {
    row_ = owner_->firstRowIndex() + rowShift;
    col_ = owner_->firstColIndex() + colShift;
    position_ = 0;
  }

 protected:
  explicit IndexPairRun_(IndexDataBase<IndexT>* owner) : owner_(owner) {}

  IndexDataBase<IndexT>* const owner_;
  uint32_t position_ = 0;
  IndexT row_ = 0;
  IndexT col_ = 0;
};

}  // namespace kelvor::sidd
