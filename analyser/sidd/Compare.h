// The comparison functor of the abstraction: the states whose vector entry
// compares to a threshold.
#pragma once

#include <cstdint>

#include "analyser/sidd/AbstractBlock.h"

namespace kelvor::sidd {

// The states whose entry x satisfies Op::op(x, threshold); Op is one of the
// comparisons with relative tolerance (vesk::functions::L ... NE).
template <class V, class Op>
class Compare {
 public:
  Compare(V& v, double threshold) : entries_(v.content()), threshold_(threshold) {
    // The longest runs tell whether a block of positions can be uniform.
    uint64_t run = 0;
    bool last = false;
    for (uint64_t i = 0; i < v.getSize(); ++i) {
      const bool sat = satisfies(i);
      run = (i > 0 && sat == last) ? run + 1 : 1;
      last = sat;
      uint64_t& longest = sat ? longestSat_ : longestNonSat_;
      if (run > longest) longest = run;
    }
  }

  bool satisfies(uint64_t i) const { return Op::op(entries_[i], threshold_); }
  bool accept(uint64_t i) { return satisfies(i); }

  Block block(uint64_t first, uint64_t n) const {
    if (n < longestSat_ && uniform(first, n, true)) return Block::All;
    if (n < longestNonSat_ && uniform(first, n, false)) return Block::None;
    return Block::Descend;
  }

  uint64_t longestNonSatisfying() const { return longestNonSat_; }
  uint64_t longestSatisfying() const { return longestSat_; }

 private:
  bool uniform(uint64_t first, uint64_t n, bool sat) const {
    for (uint64_t i = first; i < first + n; ++i)
      if (satisfies(i) != sat) return false;
    return true;
  }

  const double* entries_;
  double threshold_;
  uint64_t longestNonSat_ = 0;
  uint64_t longestSat_ = 0;
};

}  // namespace kelvor::sidd
