// Arithmetic-progression runs: pair k is (r0 + k * rs, c0 + k * cs). Four
// words whatever the length; shared between cache entries.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <type_traits>

#include "analyser/policy/ValueMode.h"
#include "analyser/sidd/IndexDataBase.h"
#include "analyser/sidd/IndexDataStats.h"
#include "analyser/sidd/ReplayPair.h"

namespace kelvor::sidd {

template <class IndexT, class Mode>
class IndexDataType1_;

template <class IndexT, class Mode>
class IndexPairImpl1_ : private IndexPairRun_<IndexT> {
 public:
  static IndexPairBase<IndexT>* make(IndexDataBase<IndexT>* owner) { return new IndexPairImpl1_(owner); }

  void next() override {
    const IndexT* w = this->owner_->words();
    this->row_ += w[2];
    this->col_ += w[3];
    ++this->position_;
  }

 private:
  explicit IndexPairImpl1_(IndexDataBase<IndexT>* owner) : IndexPairRun_<IndexT>(owner) {}
};

// One arithmetic per value mode; no virtual call and no iterator per pair.
// r and c are absolute; the diagonal is read at r + diagOffset. Steps are
// full-width and wrap modulo 2^64, so a decreasing column or a step of 2^32
// and more stays exact.
template <class Mode, bool Shared = false, class IndexT>
inline void processRun(IndexT r, IndexT rs, IndexT c, IndexT cs, IndexT n, IndexT diagOffset, double rate,
                       const double* x, double* y) {
  for (IndexT k = 0; k < n; ++k, r += rs, c += cs) {
    if constexpr (std::is_same_v<Mode, ctmc::RS>) {
      y[r] = rate + y[r];
    } else if constexpr (std::is_same_v<Mode, ctmc::MV>) {
      y[r] = rate * readInput<Shared>(x, c) + y[r];
    } else {
      static_assert(std::is_same_v<Mode, ctmc::MVE>, "unknown value mode");
      y[r] = (readInput<Shared>(x, c) * rate) * (*Mode::diag)[r + diagOffset] + y[r];
    }
  }
}

template <class IndexT, class Mode>
class IndexDataType1_ : public IndexDataBase<IndexT> {
 public:
  using IndexDataBase<IndexT>::printData;

  IndexDataType1_(IndexT firstRow, IndexT lastRow, IndexT firstCol, IndexT /*lastCol*/, IndexT rowStep,
                  IndexT colStep) {
    this->words_ = new IndexT[4]{firstRow, firstCol, rowStep, colStep};
    this->count_ = rowStep != 0 ? (lastRow - firstRow) / rowStep + 1 : 1;
    ++statsType1().instances;
    statsType1().entries += this->count_;
  }
  ~IndexDataType1_() override {
    statsType1().entries -= entries();
    --statsType1().instances;
  }

  int getType() const override { return 1; }
  IndexPairBase<IndexT>* getFirstIndexPair(IndexT rowShift, IndexT colShift) override {
    return this->template firstPair<IndexPairImpl1_<IndexT, Mode>>(rowShift, colShift);
  }
  IndexT smallestCacheIndex() override { return this->words_[0]; }
  uint32_t arraySize() const override { return 4; }
  IndexT entries() const override { return this->count_; }
  void countRows(std::map<IndexT, IndexT>& m) override { this->countRowsByWalk(m); }
  void countCols(std::map<IndexT, IndexT>& m) override {
    IndexT c = this->words_[1];
    for (IndexT k = 0; k < this->count_; ++k, c += this->words_[3]) m.insert_or_assign(c, c);
  }
  bool operator==(const IndexDataBase<IndexT>& other) override { return this->sameData(other); }
  void printData(std::ostream& os) override { this->printByWalk(os); }

  void processData(IndexT rowShift, IndexT colShift, double& rate, double* x, double* y) override {
    const IndexT* w = this->words_;
    processRun<Mode>(w[0] + rowShift, w[2], w[1] + colShift, w[3], this->count_, IndexT(0), rate, x, y);
  }
  void processData(IndexT rowShift, IndexT diagShift, IndexT colShift, double& rate, double* x, double* y) override {
    const IndexT* w = this->words_;
    processRun<Mode, true>(w[0] + rowShift, w[2], w[1] + colShift, w[3], this->count_, diagShift - rowShift, rate, x,
                           y);
  }
};

// Per configuration: only the value mode of F matters.
template <class IndexT, class F>
using IndexDataType1 = IndexDataType1_<IndexT, ctmc::ValueModeOf<F>>;
template <class IndexT, class F>
using IndexPairImpl1 = IndexPairImpl1_<IndexT, ctmc::ValueModeOf<F>>;

}  // namespace kelvor::sidd
