/*
 * Hands out one process-wide object without data members, built on the first getInstance() call.
 */
#pragma once

namespace kelvor::sidd {

// Whole-matrix extraction.
class ExtractionALL {
 public:
  static ExtractionALL& getInstance() {
    static ExtractionALL instance;
    return instance;
  }

 private:
  ExtractionALL() = default;
};

}  // namespace kelvor::sidd
