// Constant column-step runs: every step moves the column by one fixed step
// and the row by a delta of its own. n + 3 words for n + 1 pairs.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <vector>

#include "analyser/policy/ValueMode.h"
#include "analyser/sidd/IndexDataBase.h"
#include "analyser/sidd/IndexDataStats.h"
#include "analyser/sidd/ReplayPair.h"
#include "analyser/sidd/RunWalk.h"

namespace kelvor::sidd {

template <class IndexT>
bool isColumnStepRun(const IndexDataBase<IndexT>& d);

template <class IndexT, class Mode>
class IndexPairImpl5_ : private IndexPairRun_<IndexT> {
 public:
  static IndexPairBase<IndexT>* make(IndexDataBase<IndexT>* owner) { return new IndexPairImpl5_(owner); }

  // From the last pair only the position moves: no word past the deltas.
  void next() override {
    const IndexT* w = this->owner_->words();
    if (this->position_ + IndexT(1) < this->owner_->entries()) {
      this->row_ += w[this->position_ + 3];
      this->col_ += w[2];
    }
    ++this->position_;
  }

 private:
  explicit IndexPairImpl5_(IndexDataBase<IndexT>* owner) : IndexPairRun_<IndexT>(owner) {}
};

template <class IndexT, class Mode>
class IndexDataType5_ : public IndexDataBase<IndexT> {
 public:
  using IndexDataBase<IndexT>::printData;

  // n steps from (firstRow, firstCol); rowDeltas holds at least n elements.
  IndexDataType5_(IndexT firstRow, IndexT firstCol, IndexT colStep, IndexT n, const std::vector<IndexT>& rowDeltas) {
    this->words_ = new IndexT[n + 3];
    this->count_ = n;
    IndexT* w = this->words_;
    w[0] = firstRow;
    w[1] = firstCol;
    w[2] = colStep;
    for (IndexT k = 0; k < n; ++k) w[k + 3] = rowDeltas[k];
    ++statsType5().instances;
    statsType5().entries += n + 1;
  }
  ~IndexDataType5_() override {
    statsType5().entries -= entries();
    --statsType5().instances;
  }

  // Never shared: every call makes a new run.
  static IndexDataBase<IndexT>* createInstance(IndexT firstRow, IndexT firstCol, IndexT colStep, IndexT n,
                                               const std::vector<IndexT>& rowDeltas) {
    return new IndexDataType5_(firstRow, firstCol, colStep, n, rowDeltas);
  }

  // The code that the constant row-step runs report too; operator== tells
  // the two kinds apart.
  int getType() const override { return 0; }
  IndexPairBase<IndexT>* getFirstIndexPair(IndexT rowShift, IndexT colShift) override {
    return this->template firstPair<IndexPairImpl5_<IndexT, Mode>>(rowShift, colShift);
  }
  IndexT smallestCacheIndex() override { return this->words_[0]; }
  uint32_t arraySize() const override { return static_cast<uint32_t>(this->count_ + 3); }
  IndexT entries() const override { return this->count_ + 1; }
  void countRows(std::map<IndexT, IndexT>& m) override { this->countRowsByWalk(m); }
  void countCols(std::map<IndexT, IndexT>& m) override {
    const IndexT* w = this->words_;
    walkRun(
        w, this->count_, [&](IndexT k) { return w[k + 3]; }, [&](IndexT) { return w[2]; },
        [&](IndexT, IndexT c) { m.insert_or_assign(c, c); });
  }
  bool operator==(const IndexDataBase<IndexT>& other) override {
    return isColumnStepRun(other) && this->sameData(other);
  }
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
    walkRun(
        w, this->count_, [&](IndexT k) { return w[k + 3]; }, [&](IndexT) { return w[2]; },
        [&](IndexT r, IndexT c) { replayPair<Mode, Shared>(rowShift + r, colShift + c, diagShift + r, rate, x, y); });
  }
};

template <class IndexT>
bool isColumnStepRun(const IndexDataBase<IndexT>& d) {
  return dynamic_cast<const IndexDataType5_<IndexT, ctmc::MV>*>(&d) != nullptr ||
         dynamic_cast<const IndexDataType5_<IndexT, ctmc::MVE>*>(&d) != nullptr ||
         dynamic_cast<const IndexDataType5_<IndexT, ctmc::RS>*>(&d) != nullptr;
}

// Per configuration: only the value mode of F matters.
template <class IndexT, class F>
using IndexDataType5 = IndexDataType5_<IndexT, ctmc::ValueModeOf<F>>;
template <class IndexT, class F>
using IndexPairImpl5 = IndexPairImpl5_<IndexT, ctmc::ValueModeOf<F>>;

}  // namespace kelvor::sidd
