// The entry list that the counting and cache-building data own while a
// cache is built, with the run detector of each partial rate function.
#pragma once

#include <map>
#include <ostream>

#include "analyser/sidd/CacheDataList.h"
#include "common/exc/Messages.h"
#include "common/functions/Function.h"
#include "common/functions/FunctionArgument.h"

namespace kelvor::sidd {

template <class IndexT>
class IndexDataCollector_;

template <class IndexT>
class CacheInfo_ : public CacheDataList_<IndexT> {
 public:
  using Collectors = std::map<vesk::functions::Function*, IndexDataCollector_<IndexT>*>;

  CacheInfo_() : collectors(new Collectors) {}

  virtual void printData(std::ostream& /*os*/) { MESSAGE("CacheInfo"); }
  virtual void processData(unsigned long, unsigned long, double, const double*, double*) {}
  virtual void processData(unsigned long, unsigned long, vesk::functions::FunctionArgument*, const double*, double*) {}
  // The building data have emptied the map by now; its elements are theirs.
  virtual ~CacheInfo_() {
    collectors->clear();
    delete collectors;
    collectors = nullptr;
  }

  Collectors* collectors;
};

}  // namespace kelvor::sidd
