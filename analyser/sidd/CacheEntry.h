// One compressed run of index pairs with the rate function that applies to
// all of its pairs. Runs of Types 1 and 3 are shared through a run-keyed
// table.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "analyser/policy/ValueMode.h"
#include "analyser/sidd/BlockSize.h"
#include "analyser/sidd/IndexDataBase.h"
#include "analyser/sidd/IndexDataType3.h"
#include "common/auxi/Instances.h"
#include "common/functions/Function.h"

namespace kelvor::sidd {

template <class IndexT>
class CacheEntry_ {
 public:
  using Function = vesk::functions::Function;

  // Holds one counted reference to each; data must not be null.
  CacheEntry_(IndexDataBase<IndexT>* data, Function* rate) : data_(data), rate_(rate) {
    ++vesk::aux::Instances<CacheEntry_>();
    if (rate_ != nullptr) rate_->incRef();
    data_->incref();
  }
  ~CacheEntry_() {
    --vesk::aux::Instances<CacheEntry_>();
    if (rate_ != nullptr && rate_->decRef() == 0) delete rate_;
    if (data_->decref() == 0) delete data_;
  }
  CacheEntry_(const CacheEntry_&) = delete;
  CacheEntry_& operator=(const CacheEntry_&) = delete;

  // The six run numbers, each followed by "#".
  static std::string runKey(IndexT firstRow, IndexT lastRow, IndexT firstCol, IndexT lastCol, IndexT rowStep,
                            IndexT colStep) {
    std::string key;
    for (IndexT v : {firstRow, lastRow, firstCol, lastCol, rowStep, colStep}) key += std::to_string(v) + "#";
    return key;
  }

  // The shared instance of the run under F's value mode, made on first
  // request with reference count 0. The key carries the value mode, so a
  // run is never replayed with another configuration's arithmetic.
  template <class F>
  static IndexDataBase<IndexT>* lookUp(IndexT firstRow, IndexT lastRow, IndexT firstCol, IndexT lastCol, IndexT rowStep,
                                       IndexT colStep) {
    using Mode = ctmc::ValueModeOf<F>;
    const std::string key = runKey(firstRow, lastRow, firstCol, lastCol, rowStep, colStep) + Mode::name;
    auto found = cd1map.find(key);
    if (found != cd1map.end()) return found->second;
    IndexDataBase<IndexT>* data;
    if (rowStep == 1 && colStep == 1 && lastRow - firstRow > static_cast<uint32_t>(blockSize())) {
      data = new IndexDataType3_<IndexT, Mode>(firstRow, lastRow, firstCol, lastCol);
    } else {
      data = new IndexDataType1_<IndexT, Mode>(firstRow, lastRow, firstCol, lastCol, rowStep, colStep);
    }
    try {
      cd1map.emplace(key, data);
    } catch (...) {
      delete data;
      throw;
    }
    return data;
  }

  // Deletes the listed instances that no entry holds and empties the table;
  // the others die with their last entry.
  static void clearLookUpTable() {
    for (auto& [key, data] : cd1map) {
      if (data->refs() == 0) delete data;
    }
    cd1map.clear();
  }

  static uint32_t referencesToCD1() {
    uint32_t sum = 0;
    for (const auto& [key, data] : cd1map) sum += data->refs();
    return sum;
  }

  // The element with the fewest entries among those whose smallest index is
  // not above the current candidate's; the end for an empty vector.
  static typename std::vector<CacheEntry_*>::iterator smallest(std::vector<CacheEntry_*>& v) {
    auto candidate = v.end();
    for (auto e = v.begin(); e != v.end(); ++e) {
      if (candidate == v.end() || ((*e)->smallestCacheIndex() <= (*candidate)->smallestCacheIndex() &&
                                   (*e)->entries() < (*candidate)->entries())) {
        candidate = e;
      }
    }
    return candidate;
  }

  IndexDataBase<IndexT>* getData() const { return data_; }
  Function* getRate() const { return rate_; }

  IndexT smallestCacheIndex() const { return data_->smallestCacheIndex(); }
  IndexT entries() const { return data_->entries(); }
  uint32_t arraySize() const { return data_->arraySize(); }
  void countRows(std::map<IndexT, IndexT>& m) const { data_->countRows(m); }
  void countCols(std::map<IndexT, IndexT>& m) const { data_->countCols(m); }
  IndexPairBase<IndexT>* getIndexPairIterator(IndexT rowShift, IndexT colShift) const {
    return data_->getFirstIndexPair(rowShift, colShift);
  }
  uint32_t refs() const { return data_->refs(); }

  double computeRate(vesk::functions::FunctionArgument* arg, unsigned n) const { return rate_->compute(arg, n); }

  // A function shared by several entries is scaled once per done map.
  void multiplyConstant(double c, std::map<Function*, Function*>& done) {
    if (rate_ == nullptr || done.count(rate_) != 0) return;
    *rate_ *= c;
    done[rate_] = rate_;
  }

  double compression() const { return double(arraySize()) / double(entries()); }
  double relativeCompression() const { return double(arraySize()) / double(entries()) / double(refs()); }
  double normArraySize() const { return double(arraySize()) / double(refs()); }

  void reset() {}

  void printData(std::ostream& os) const {
    if (rate_ != nullptr) rate_->print(os);
    os << "\n";
    data_->printData(os);
  }
  std::ostream& output(std::ostream& os) const {
    printData(os);
    return os;
  }

  // Uncounted pointers: every listed instance outlives its listing, so the
  // table is emptied before any entry list dies.
  static inline std::map<std::string, IndexDataBase<IndexT>*> cd1map;

 private:
  IndexDataBase<IndexT>* data_;
  Function* rate_;
};

}  // namespace kelvor::sidd
