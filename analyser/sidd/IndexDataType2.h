// Explicit pair lists: the pairs that form no run, stored as the first pair
// and the differences between consecutive pairs, in the order handed over.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <vector>

#include "analyser/policy/ValueMode.h"
#include "analyser/sidd/IndexDataBase.h"
#include "analyser/sidd/IndexDataStats.h"
#include "analyser/sidd/ReplayPair.h"

namespace kelvor::sidd {

template <class IndexT, class Mode>
class IndexPairImpl2_ : private IndexPairBase<IndexT> {
 public:
  static IndexPairBase<IndexT>* make(IndexDataBase<IndexT>* owner) { return new IndexPairImpl2_(owner); }

  IndexT getColIndex() override { return col_; }
  IndexT getRowIndex() override { return row_; }
  bool isValid() override { return position_ < owner_->arraySize(); }
  // Past the last pair nothing is read.
  void next() override {
    position_ += 2;
    cursor_ += 2;
    if (position_ < owner_->arraySize()) {
      row_ += cursor_[0];
      col_ += cursor_[1];
    }
  }
  void release() override { owner_->releaseIndexPair(this); }
  void set(IndexT rowShift, IndexT colShift) override {
    position_ = 0;
    cursor_ = owner_->words();
    row_ = rowShift + cursor_[0];
    col_ = colShift + cursor_[1];
  }

 private:
  explicit IndexPairImpl2_(IndexDataBase<IndexT>* owner) : owner_(owner) {}

  IndexDataBase<IndexT>* const owner_;
  // The word slot of the current pair's row: 2j on pair j.
  uint32_t position_ = 0;
  IndexT row_ = 0;
  IndexT col_ = 0;
  const IndexT* cursor_ = nullptr;
};

template <class IndexT, class Mode>
class IndexDataType2_ : public IndexDataBase<IndexT> {
 public:
  using IndexDataBase<IndexT>::printData;

  // The first n pairs (rows[j], cols[j]); 1 <= n < 2^31, two
  // words per pair in 32-bit slots.
  IndexDataType2_(const std::vector<IndexT>& rows, const std::vector<IndexT>& cols, IndexT n) {
    this->words_ = new IndexT[2 * n];
    this->count_ = n;
    IndexT* w = this->words_;
    w[0] = rows[0];
    w[1] = cols[0];
    for (IndexT j = 1; j < n; ++j) {
      w[2 * j] = rows[j] - rows[j - 1];
      w[2 * j + 1] = cols[j] - cols[j - 1];
    }
    ++statsType2().instances;
    statsType2().entries += n;
  }
  ~IndexDataType2_() override {
    statsType2().entries -= entries();
    --statsType2().instances;
  }

  // Never shared: every call makes a new list.
  static IndexDataBase<IndexT>* createInstance(const std::vector<IndexT>& rows, const std::vector<IndexT>& cols,
                                               IndexT n) {
    return new IndexDataType2_(rows, cols, n);
  }
  // No table holds explicit lists.
  static void clearLookUp() {}

  int getType() const override { return 2; }
  IndexPairBase<IndexT>* getFirstIndexPair(IndexT rowShift, IndexT colShift) override {
    return this->template firstPair<IndexPairImpl2_<IndexT, Mode>>(rowShift, colShift);
  }
  IndexT smallestCacheIndex() override { return this->words_[0]; }
  uint32_t arraySize() const override { return static_cast<uint32_t>(2 * this->count_); }
  IndexT entries() const override { return this->count_; }
  void countRows(std::map<IndexT, IndexT>& m) override { this->countRowsByWalk(m); }
  void countCols(std::map<IndexT, IndexT>& m) override {
    const IndexT* w = this->words_;
    IndexT c = 0;
    for (IndexT j = 0; j < this->count_; ++j) {
      c += w[2 * j + 1];
      m.insert_or_assign(c, c);
    }
  }
  bool operator==(const IndexDataBase<IndexT>& other) override { return this->sameData(other); }
  void printData(std::ostream& os) override { this->printByWalk(os); }

  void processData(IndexT rowShift, IndexT colShift, double& rate, double* x, double* y) override {
    process<false>(rowShift, rowShift, colShift, rate, x, y);
  }
  void processData(IndexT rowShift, IndexT diagShift, IndexT colShift, double& rate, double* x, double* y) override {
    process<true>(rowShift, diagShift, colShift, rate, x, y);
  }

 private:
  template <bool Shared>
  void process(IndexT rowShift, IndexT diagShift, IndexT colShift, double rate, const double* x, double* y) const {
    const IndexT* w = this->words_;
    IndexT r = 0, c = 0;
    for (IndexT j = 0; j < this->count_; ++j) {
      r += w[2 * j];
      c += w[2 * j + 1];
      replayPair<Mode, Shared>(rowShift + r, colShift + c, diagShift + r, rate, x, y);
    }
  }
};

// Per configuration: only the value mode of F matters.
template <class IndexT, class F>
using IndexDataType2 = IndexDataType2_<IndexT, ctmc::ValueModeOf<F>>;
template <class IndexT, class F>
using IndexPairImpl2 = IndexPairImpl2_<IndexT, ctmc::ValueModeOf<F>>;

}  // namespace kelvor::sidd
