// The reference-counted compressed (row, column) pairs of one group of rate
// matrix entries below a cached node. Rows and columns are relative to the
// node; walks and replays add the offsets of the current paths.
#pragma once

#include <cstdint>
#include <iostream>
#include <map>
#include <ostream>
#include <vector>

#include "analyser/sidd/IndexPairBase.h"

namespace kelvor::sidd {

template <class IndexT>
class IndexDataBase {
 public:
  IndexDataBase(const IndexDataBase&) = delete;
  IndexDataBase& operator=(const IndexDataBase&) = delete;

  virtual int getType() const = 0;
  virtual IndexPairBase<IndexT>* getFirstIndexPair(IndexT rowShift, IndexT colShift) = 0;
  virtual void releaseIndexPair(IndexPairBase<IndexT>* it) { freeList_.push_back(it); }
  virtual IndexT smallestCacheIndex() = 0;
  virtual ~IndexDataBase() {
    for (IndexPairBase<IndexT>* it : freeList_) delete it;
    delete[] words_;
  }
  virtual uint32_t arraySize() const { return static_cast<uint32_t>(entries()); }
  virtual IndexT entries() const = 0;
  virtual void countRows(std::map<IndexT, IndexT>& m) = 0;
  virtual void countCols(std::map<IndexT, IndexT>& m) = 0;
  virtual bool operator==(const IndexDataBase& other) = 0;
  virtual void printData(std::ostream& os) = 0;
  virtual void processData(IndexT rowShift, IndexT colShift, double& rate, double* x, double* y) = 0;
  virtual void processData(IndexT rowShift, IndexT diagShift, IndexT colShift, double& rate, double* x, double* y) = 0;

  void incref() { ++refs_; }
  uint32_t decref() { return --refs_; }
  uint32_t refs() const { return refs_; }

  IndexT firstRowIndex() const { return words_[0]; }
  IndexT firstColIndex() const { return words_[1]; }
  const IndexT* words() const { return words_; }
  // Iterators given back and waiting for reuse, last in first out.
  const std::vector<IndexPairBase<IndexT>*>& freeIterators() const { return freeList_; }

  // The pairs alone, whatever the encoding.
  bool equals(const IndexDataBase& other) const { return sameWords(other); }
  void computeHashCode() {}
  void printData() { printData(std::cout); }

  // The base keeps no shared instances: nothing to release.
  static void clearLookUpTables() {}

 protected:
  IndexDataBase() = default;

  // A reused iterator if one was given back, else a new one of the kind It,
  // standing on the first pair.
  template <class It>
  IndexPairBase<IndexT>* firstPair(IndexT rowShift, IndexT colShift) {
    IndexPairBase<IndexT>* it;
    if (!freeList_.empty()) {
      it = freeList_.back();
      freeList_.pop_back();
    } else {
      it = It::make(this);
    }
    it->set(rowShift, colShift);
    return it;
  }

  // The rules that every encoding shares.
  void countRowsByWalk(std::map<IndexT, IndexT>& m) {
    IndexPairBase<IndexT>* it = getFirstIndexPair(0, 0);
    for (; it->isValid(); it->next()) m.insert_or_assign(it->getRowIndex(), it->getRowIndex());
    it->release();
  }
  void printByWalk(std::ostream& os) {
    IndexPairBase<IndexT>* it = getFirstIndexPair(0, 0);
    for (; it->isValid(); it->next()) os << "( " << it->getRowIndex() << " , " << it->getColIndex() << ") \n";
    it->release();
  }
  bool sameData(const IndexDataBase& other) const { return getType() == other.getType() && sameWords(other); }
  // Equal word counts too: an encoding of another size must not be read
  // past its end.
  bool sameWords(const IndexDataBase& other) const {
    if (entries() != other.entries() || arraySize() != other.arraySize()) return false;
    for (uint32_t i = 0; i < arraySize(); ++i) {
      if (words_[i] != other.words_[i]) return false;
    }
    return true;
  }

 private:
  uint32_t refs_ = 0;

 protected:
  // Set by the encoding's constructor: for Types 1 to 3 the number of pairs,
  // for the step encodings one less.
  IndexT count_;

 private:
  std::vector<IndexPairBase<IndexT>*> freeList_;

 protected:
  // Allocated by the encoding's constructor, released here.
  IndexT* words_ = nullptr;
};

}  // namespace kelvor::sidd
