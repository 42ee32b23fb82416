// The entries of one cache position, in the order the replay applies them.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <ostream>
#include <vector>

#include "analyser/sidd/CacheEntry.h"

namespace kelvor::sidd {

// Owns the entries added to it and answers for the whole position by walking them in insertion
// order and combining what each one reports. Copying is disabled because two lists would delete
// the same entries. The statistics dereference each entry, so they need a list without nulls.
template <class IndexT>
class CacheDataList_ {
 public:
  using Entry = CacheEntry_<IndexT>;
  using Function = vesk::functions::Function;

  CacheDataList_() = default;
  CacheDataList_(const CacheDataList_&) = delete;
  CacheDataList_& operator=(const CacheDataList_&) = delete;
  ~CacheDataList_() {
    for (Entry* e : entries_) delete e;
  }

  // The list takes ownership.
  void addElement(Entry* e) { entries_.push_back(e); }
  // The index is not checked and must be below size(); the list still owns the entry returned.
  Entry* getElementAt(unsigned i) const { return entries_[i]; }
  uint64_t size() const { return entries_.size(); }
  void reset() {}

  IndexT entries() const {
    IndexT sum = 0;
    for (Entry* e : entries_) sum += e->entries();
    return sum;
  }
  // A run shared by two entries counts twice: with an array size of 4 it adds 8.
  uint64_t arraySize() const {
    uint64_t sum = 0;
    for (Entry* e : entries_) sum += e->arraySize();
    return sum;
  }
  // Adds up the ratios and does not form an overall one: sizes 2 of 4 and 6 of 6 give 1.5, not
  // 0.8.
  double compression() const {
    double sum = 0.0;
    for (Entry* e : entries_) sum += e->compression();
    return sum;
  }
  double relativeCompression() const {
    double sum = 0.0;
    for (Entry* e : entries_) sum += e->relativeCompression();
    return sum;
  }
  // Each entry adds its size divided by its run's references, so two entries that alone share a
  // run of size 4 add 2 each, 4 together.
  double normArraySize() const {
    double sum = 0.0;
    for (Entry* e : entries_) sum += e->normArraySize();
    return sum;
  }
  // NaN for an empty list.
  double avgRefs() const {
    uint64_t sum = 0;
    for (Entry* e : entries_) sum += e->refs();
    return double(sum) / double(entries_.size());
  }
  IndexT smallestCacheIndex() const {
    // Starting from the maximum lets the first smaller index win; an empty list returns this
    // maximum.
    IndexT smallest = std::numeric_limits<IndexT>::max();
    for (Entry* e : entries_) {
      if (e->smallestCacheIndex() < smallest) smallest = e->smallestCacheIndex();
    }
    return smallest;
  }

  void countRows(std::map<IndexT, IndexT>& m) const {
    for (Entry* e : entries_) e->countRows(m);
  }
  void countCols(std::map<IndexT, IndexT>& m) const {
    for (Entry* e : entries_) e->countCols(m);
  }
  // Null entries are skipped here and in the dump, as in the destructor.
  void multiplyConstant(double c, std::map<Function*, Function*>& done) {
    // The caller's map carries over between lists, so a function they share is scaled once if the
    // same map is passed; a second scaling needs a fresh map.
    for (Entry* e : entries_) {
      if (e != nullptr) e->multiplyConstant(c, done);
    }
  }
  void printData(std::ostream& os) const {
    for (Entry* e : entries_) {
      if (e != nullptr) e->printData(os);
    }
  }
  std::ostream& output(std::ostream& os) const {
    printData(os);
    return os;
  }

 private:
  std::vector<Entry*> entries_;
};

}  // namespace kelvor::sidd
