#pragma once

#include "analyser/sidd/IndexPairBase.h"

namespace kelvor::sidd {

// Row-wise extraction.
class ExtractionLINE {
 public:
  static ExtractionLINE& getInstance() {
    static ExtractionLINE instance;
    return instance;
  }

  // One list head of open iterators per row of a cache-level node; the
  // row-wise set-up allocates it with the largest row count of any node.
  IndexPairBase<unsigned long>** rowBuckets = nullptr;

 private:
  ExtractionLINE() = default;
};

}  // namespace kelvor::sidd
