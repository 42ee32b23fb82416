// Arithmetic-progression runs with unit steps and a long row span: the Type 1
// words, replayed over contiguous entries.
#pragma once

#include <cstdint>
#include <type_traits>

#include "analyser/sidd/IndexDataType1.h"

namespace kelvor::sidd {

// Replays a run of pairs in which row and column both grow by one, so the first row, the first
// column and the pair count are enough to reach every entry. There are two ways through a run: the
// iterator counts row, column and position up together without reading the words again, while the
// data class adds the shifts once and loops over contiguous stretches of x and y.
template <class IndexT, class Mode>
class IndexPairImpl3_ : private IndexPairRun_<IndexT> {
 public:
  static IndexPairBase<IndexT>* make(IndexDataBase<IndexT>* owner) { return new IndexPairImpl3_(owner); }

  void next() override {
    ++this->row_;
    ++this->col_;
    ++this->position_;
  }

 private:
  explicit IndexPairImpl3_(IndexDataBase<IndexT>* owner) : IndexPairRun_<IndexT>(owner) {}
};

template <class IndexT, class Mode>
class IndexDataType3_ : public IndexDataType1_<IndexT, Mode> {
 public:
  IndexDataType3_(IndexT firstRow, IndexT lastRow, IndexT firstCol, IndexT lastCol)
      : IndexDataType1_<IndexT, Mode>(firstRow, lastRow, firstCol, lastCol, 1, 1) {
    ++statsType3().instances;
    statsType3().entries += this->count_;
  }
  // The body runs before the base destructor, so count_ is still there to take back what the
  // constructor added.
  ~IndexDataType3_() override {
    statsType3().entries -= this->count_;
    --statsType3().instances;
  }

  int getType() const override { return 3; }
  IndexPairBase<IndexT>* getFirstIndexPair(IndexT rowShift, IndexT colShift) override {
    return this->template firstPair<IndexPairImpl3_<IndexT, Mode>>(rowShift, colShift);
  }

  void processData(IndexT rowShift, IndexT colShift, double& rate, double* x, double* y) override {
    process<false>(this->words_[0] + rowShift, this->words_[1] + colShift, this->words_[0] + rowShift, rate, x, y);
  }
  void processData(IndexT rowShift, IndexT diagShift, IndexT colShift, double& rate, double* x, double* y) override {
    // Only the diagonal index takes diagShift: with first row 4, rowShift 0 and diagShift 100, y
    // is written from 4 on and diag is read from 104 on.
    process<true>(this->words_[0] + rowShift, this->words_[1] + colShift, this->words_[0] + diagShift, rate, x, y);
  }

 private:
  // Independent entries over contiguous ranges: the loops vectorise, except
  // for the relaxed atomic reads of a shared x.
  template <bool Shared>
  void process(IndexT r, IndexT c, IndexT d, double rate, const double* x, double* y) const {
    const IndexT n = this->count_;
    if (n == 0) return;
    double* yr = y + r;
    if constexpr (std::is_same_v<Mode, ctmc::RS>) {
      for (IndexT k = 0; k < n; ++k) yr[k] = rate + yr[k];
    } else if constexpr (std::is_same_v<Mode, ctmc::MV>) {
      const double* xc = x + c;
      for (IndexT k = 0; k < n; ++k) yr[k] = rate * readInput<Shared>(xc, k) + yr[k];
    } else {
      static_assert(std::is_same_v<Mode, ctmc::MVE>, "unknown value mode");
      const double* xc = x + c;
      // The diagonal is reached through the value mode and not passed in, so it must be set before
      // a non-empty MVE run is replayed.
      const auto& diag = *Mode::diag;
      for (IndexT k = 0; k < n; ++k) yr[k] = (readInput<Shared>(xc, k) * rate) * diag[d + k] + yr[k];
    }
  }
};

template <class IndexT, class F>
using IndexDataType3 = IndexDataType3_<IndexT, ctmc::ValueModeOf<F>>;
template <class IndexT, class F>
using IndexPairImpl3 = IndexPairImpl3_<IndexT, ctmc::ValueModeOf<F>>;

}  // namespace kelvor::sidd
