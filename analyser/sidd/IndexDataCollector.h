// The run detector: cuts the pair stream of one (transition, partial rate
// function) group below one cache node into progressions, column-step and
// row-step runs, and one explicit list of the pairs that fit no run. Online,
// constant work per pair; only pairs not yet covered by a run are kept.
#pragma once

#include <cassert>
#include <cstdint>
#include <iostream>
#include <vector>

#include "analyser/policy/ValueMode.h"
#include "analyser/sidd/BlockSize.h"
#include "analyser/sidd/CacheEntry.h"
#include "analyser/sidd/IndexDataBase.h"
#include "analyser/sidd/IndexDataType2.h"
#include "analyser/sidd/IndexDataType5.h"
#include "analyser/sidd/IndexDataType6.h"
#include "common/exc/Messages.h"

namespace kelvor::sidd {

template <class IndexT>
class IndexDataCollector_ {
 public:
  // The state's number is the type of run it produces (1: type 1 or 3).
  enum type : uint32_t { IDLE = 0, PROGRESSION = 1, IRREGULAR = 2, COLUMN_STEP = 5, ROW_STEP = 6 };

  // Iterator positions and word slots count in 32 bits, and an explicit list
  // takes two slots per pair: runs are cut and the pending pairs are emitted
  // before they get longer than this.
  static constexpr uint64_t kMaxLength = 0x7FFFFFFF;
  // A progression that breaks mid-stream is kept from this length on.
  static constexpr uint64_t kMinBrokenProgression = 10;

  // threshold: the minimal length of the runs of types 5 and 6 and of a
  // progression still open at the flush; maxLength (at least 1) as above.
  explicit IndexDataCollector_(uint32_t threshold = static_cast<uint32_t>(blockSize()), uint64_t maxLength = kMaxLength)
      : threshold_(threshold), maxLength_(maxLength) {}
  IndexDataCollector_(const IndexDataCollector_&) = delete;
  IndexDataCollector_& operator=(const IndexDataCollector_&) = delete;

  // Feeds one pair; rows strictly increase within one stream.
  template <class F>
  void checkForInstance(IndexT row, IndexT col) {
    assert(state_ == IDLE || row > prevRow_);
    if (runLength_ >= maxLength_ && (state_ == PROGRESSION || state_ == COLUMN_STEP || state_ == ROW_STEP)) {
      cutRun<F>();
    }
    if (pendingCount_ >= maxLength_) createRemainingInstances<F>();

    if (pendingCount_ == pendingRows_.size()) {
      pendingRows_.push_back(row);
      pendingCols_.push_back(col);
    } else {
      pendingRows_[pendingCount_] = row;
      pendingCols_[pendingCount_] = col;
    }
    ++pendingCount_;
    deltaRow_ = row - prevRow_;
    deltaCol_ = col - prevCol_;
    if (runLength_ > 0) storeDelta(runLength_ - 1);

    switch (state_) {
      case IDLE: startRun(row, col); break;
      case PROGRESSION:
        if (runLength_ < 2) break;
        if (deltaRow_ == prevDeltaRow_ && deltaCol_ == prevDeltaCol_) break;
        if (deltaCol_ == prevDeltaCol_) {
          state_ = COLUMN_STEP;
        } else if (deltaRow_ == prevDeltaRow_) {
          state_ = ROW_STEP;
        } else if (runLength_ >= kMinBrokenProgression) {
          emitBeforeCurrent(makeRun<F>());
          startRun(row, col);
        } else {
          state_ = IRREGULAR;
        }
        break;
      case IRREGULAR:
        if (deltaRow_ == prevDeltaRow_ && deltaCol_ == prevDeltaCol_) startRun(row, col);
        break;
      case COLUMN_STEP:
        if (deltaCol_ != prevDeltaCol_) breakStepRun<F>(row, col);
        break;
      case ROW_STEP:
        if (deltaRow_ != prevDeltaRow_) breakStepRun<F>(row, col);
        break;
    }
    ++runLength_;
    prevRow_ = row;
    prevCol_ = col;
    prevDeltaRow_ = deltaRow_;
    prevDeltaCol_ = deltaCol_;
  }

  // The end of the stream: the open run if it is long enough, then one
  // explicit list of every other pending pair; back to idle.
  template <class F>
  void createRemainingInstances() {
    if (runLength_ >= threshold_ && (state_ == PROGRESSION || state_ == COLUMN_STEP || state_ == ROW_STEP)) {
      IndexDataBase<IndexT>* run = makeRun<F>();
      instances_.push_back(run);
      pendingCount_ -= run->entries();
    }
    if (pendingCount_ > 0) {
      instances_.push_back(IndexDataType2<IndexT, F>::createInstance(pendingRows_, pendingCols_, pendingCount_));
    }
    state_ = IDLE;
    runLength_ = 0;
    pendingCount_ = 0;
  }

  // In order of emission; they belong to whoever takes them.
  const std::vector<IndexDataBase<IndexT>*>& instances() const { return instances_; }

  type state() const { return state_; }
  uint64_t runLength() const { return runLength_; }
  uint64_t pendingCount() const { return pendingCount_; }
  const std::vector<IndexT>& pendingRows() const { return pendingRows_; }
  const std::vector<IndexT>& pendingCols() const { return pendingCols_; }

  // Debug listing: the first n pairs given, then every emitted instance with
  // the running count of its pairs; a count that differs from n is fatal.
  void print(uint64_t n, const std::vector<IndexT>& rows, const std::vector<IndexT>& cols) const {
    std::cout << "elements " << n << "\n";
    for (uint64_t k = 0; k < n; ++k) std::cout << rows[k] << " - " << cols[k] << " \n";
    uint64_t sum = 0;
    for (IndexDataBase<IndexT>* d : instances_) {
      d->printData(std::cout);
      sum += d->entries();
      std::cout << "elements " << sum << "\n ";
    }
    if (sum == n) {
      std::cout << "----------\n";
    } else {
      std::cout << n << " != " << sum << "\n";
      std::cout.flush();
      ERROR("run detection covers %llu of %llu pairs\n", static_cast<unsigned long long>(sum),
            static_cast<unsigned long long>(n));
    }
  }
  void print() const {}
  void checkContent() const {}

  // Takes a run made elsewhere, ending just before the last pending pair,
  // and starts a run of the given type at (row, col).
  void startBlock(IndexT row, IndexT col, type t, IndexDataBase<IndexT>* instance) {
    if (instance != nullptr) emitBeforeCurrent(instance);
    state_ = t;
    firstRow_ = prevRow_ = row;
    firstCol_ = prevCol_ = col;
    runLength_ = 0;
  }

 private:
  void storeDelta(uint64_t k) {
    if (k == rowDeltas_.size()) {
      rowDeltas_.push_back(deltaRow_);
      colDeltas_.push_back(deltaCol_);
    } else {
      rowDeltas_[k] = deltaRow_;
      colDeltas_[k] = deltaCol_;
    }
  }

  void startRun(IndexT row, IndexT col) {
    state_ = PROGRESSION;
    firstRow_ = row;
    firstCol_ = col;
    runLength_ = 0;
  }

  // The open run, from its first pair to the previous pair; the breaking
  // step stays out of it.
  template <class F>
  IndexDataBase<IndexT>* makeRun() {
    const IndexT steps = runLength_ - 1;
    switch (state_) {
      case COLUMN_STEP:
        return IndexDataType5<IndexT, F>::createInstance(firstRow_, firstCol_, prevDeltaCol_, steps, rowDeltas_);
      case ROW_STEP:
        return IndexDataType6<IndexT, F>::createInstance(firstRow_, firstCol_, prevDeltaRow_, steps, colDeltas_);
      default: {
        // One pair has no step of its own: zero steps, so that equal pairs
        // share one run whatever came before them.
        const bool single = runLength_ == 1;
        return CacheEntry_<IndexT>::template lookUp<F>(firstRow_, prevRow_, firstCol_, prevCol_,
                                                       single ? IndexT(0) : prevDeltaRow_,
                                                       single ? IndexT(0) : prevDeltaCol_);
      }
    }
  }

  // The run's pairs stand just before the current pair: drop them and move
  // the current pair down.
  void emitBeforeCurrent(IndexDataBase<IndexT>* run) {
    instances_.push_back(run);
    const uint64_t e = run->entries();
    pendingRows_[pendingCount_ - e - 1] = pendingRows_[pendingCount_ - 1];
    pendingCols_[pendingCount_ - e - 1] = pendingCols_[pendingCount_ - 1];
    pendingCount_ -= e;
  }

  template <class F>
  void breakStepRun(IndexT row, IndexT col) {
    if (runLength_ >= threshold_) {
      emitBeforeCurrent(makeRun<F>());
      startRun(row, col);
    } else {
      state_ = IRREGULAR;
    }
  }

  // The open run has reached the longest length: it ends here as if the
  // next pair broke it, and that pair starts afresh.
  template <class F>
  void cutRun() {
    const uint64_t minimum = state_ == PROGRESSION ? kMinBrokenProgression : threshold_;
    if (runLength_ >= minimum) {
      IndexDataBase<IndexT>* run = makeRun<F>();
      instances_.push_back(run);
      pendingCount_ -= run->entries();
      state_ = IDLE;
    } else {
      state_ = IRREGULAR;
    }
  }

  type state_ = IDLE;
  uint64_t runLength_ = 0;
  // All zero at the start, so that the first deltas are defined.
  IndexT deltaRow_ = 0, deltaCol_ = 0;
  IndexT prevDeltaRow_ = 0, prevDeltaCol_ = 0;
  IndexT prevRow_ = 0, prevCol_ = 0;
  IndexT firstRow_ = 0, firstCol_ = 0;
  uint64_t pendingCount_ = 0;
  std::vector<IndexT> pendingRows_, pendingCols_;
  // Element k: the step from the run's pair k to its pair k + 1.
  std::vector<IndexT> rowDeltas_, colDeltas_;
  std::vector<IndexDataBase<IndexT>*> instances_;
  uint32_t threshold_;
  uint64_t maxLength_;
};

}  // namespace kelvor::sidd
