/*
 * Supplies a single memberless object through getInstance(); the static local is constructed once,
 * on first use.
 */
#pragma once

namespace kelvor::sidd {

// Block-wise extraction.
class ExtractionBLOCK {
 public:
  static ExtractionBLOCK& getInstance() {
    static ExtractionBLOCK instance;
    return instance;
  }

 private:
  ExtractionBLOCK() = default;
};

}  // namespace kelvor::sidd
