// Equal-delta runs: every step adds one amount to both row and column, so
// all pairs lie on one diagonal. n + 2 words for n + 1 pairs.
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

// Stores a run as its first row, first column and one delta per step, and rebuilds each pair by
// adding up the deltas from the start. A pair depends on the deltas before it, so the run is
// walked in order: by the iterator one step per call, or by walkRun for column counting and
// replay. The shifts are added outside the words, which stay unchanged, so one run can be replayed
// at different bases.
template <class IndexT, class Mode>
class IndexPairImpl4_ : private IndexPairRun_<IndexT> {
 public:
  static IndexPairBase<IndexT>* make(IndexDataBase<IndexT>* owner) { return new IndexPairImpl4_(owner); }

  // From the last pair only the position moves: no word past the deltas.
  void next() override {
    if (this->position_ + IndexT(1) < this->owner_->entries()) {
      // With n = 2 there are 4 words and 3 pairs: positions 0 and 1 read words 2 and 3, and
      // position 2 reads none.
      const IndexT d = this->owner_->words()[this->position_ + 2];
      this->row_ += d;
      this->col_ += d;
    }
    // Moves even from the last pair, since isValid() compares the position with entries() and
    // would otherwise stay true.
    ++this->position_;
  }

 private:
  explicit IndexPairImpl4_(IndexDataBase<IndexT>* owner) : IndexPairRun_<IndexT>(owner) {}
};

template <class IndexT, class Mode>
class IndexDataType4_ : public IndexDataBase<IndexT> {
 public:
  using IndexDataBase<IndexT>::printData;

  // n steps from (firstRow, firstCol); deltas holds at least n elements.
  IndexDataType4_(IndexT firstRow, IndexT firstCol, IndexT n, const std::vector<IndexT>& deltas) {
    this->words_ = new IndexT[n + 2];
    // count_ holds steps here, not pairs, hence the + 1 in entries() and in the statistics.
    this->count_ = n;
    IndexT* w = this->words_;
    w[0] = firstRow;
    w[1] = firstCol;
    // First pair (2, 5) with deltas 1 and 3 gives the words 2, 5, 1, 3 and the pairs (2, 5), (3,
    // 6), (6, 9).
    for (IndexT k = 0; k < n; ++k) w[k + 2] = deltas[k];
    ++statsType4().instances;
    statsType4().entries += n + 1;
  }
  ~IndexDataType4_() override {
    statsType4().entries -= entries();
    --statsType4().instances;
  }

  // Never shared: every call makes a new run.
  static IndexDataBase<IndexT>* createInstance(IndexT firstRow, IndexT firstCol, IndexT n,
                                               const std::vector<IndexT>& deltas) {
    return new IndexDataType4_(firstRow, firstCol, n, deltas);
  }

  int getType() const override { return 4; }
  IndexPairBase<IndexT>* getFirstIndexPair(IndexT rowShift, IndexT colShift) override {
    return this->template firstPair<IndexPairImpl4_<IndexT, Mode>>(rowShift, colShift);
  }
  IndexT smallestCacheIndex() override { return this->words_[0]; }
  uint32_t arraySize() const override { return static_cast<uint32_t>(this->count_ + 2); }
  IndexT entries() const override { return this->count_ + 1; }
  void countRows(std::map<IndexT, IndexT>& m) override { this->countRowsByWalk(m); }
  void countCols(std::map<IndexT, IndexT>& m) override {
    const IndexT* w = this->words_;
    // Key and value are both the column, without any shift, so a column already in the map stays a
    // single entry.
    walkRun(
        w, this->count_, [&](IndexT k) { return w[k + 2]; }, [&](IndexT k) { return w[k + 2]; },
        [&](IndexT, IndexT c) { m.insert_or_assign(c, c); });
  }
  bool operator==(const IndexDataBase<IndexT>& other) override { return this->sameData(other); }
  void printData(std::ostream& os) override { this->printByWalk(os); }

  void processData(IndexT rowShift, IndexT colShift, double& rate, double* x, double* y) override {
    // With no diagShift given, rowShift is passed twice and the diagonal is indexed by the same
    // shifted row as y.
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
        w, this->count_, [&](IndexT k) { return w[k + 2]; }, [&](IndexT k) { return w[k + 2]; },
        [&](IndexT r, IndexT c) { replayPair<Mode, Shared>(rowShift + r, colShift + c, diagShift + r, rate, x, y); });
  }
};

// Per configuration: only the value mode of F matters.
template <class IndexT, class F>
using IndexDataType4 = IndexDataType4_<IndexT, ctmc::ValueModeOf<F>>;
template <class IndexT, class F>
using IndexPairImpl4 = IndexPairImpl4_<IndexT, ctmc::ValueModeOf<F>>;

}  // namespace kelvor::sidd
