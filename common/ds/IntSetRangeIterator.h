// Walks the closed ranges of an IntSet in ascending order, in the style of
// the range iterators of constraint solvers: operator() while a range is
// left, min()/max()/width() of the current range, ++ to the next one.
#pragma once

#include <cstdint>

#include "common/ds/IntSet.h"
#include "common/ulist/UList.h"

namespace vesk::ds {

class IntSetRangeIterator {
 public:
  explicit IntSetRangeIterator(const IntSet& set);

  bool operator()() const { return !upper_.atEnd(); }
  void operator++();
  int min() const { return static_cast<int>(lo_); }
  int max() const { return static_cast<int>(hi_); }
  unsigned int width() const { return hi_ - lo_ + 1; }

 private:
  void load(vesk::ulist::ULItor lower);

  vesk::ulist::UList bounds_;  // a share of the set's bounds keeps them unchanged
  vesk::ulist::ULItor upper_;  // on the upper bound of the current range
  uint32_t lo_ = 0;
  uint32_t hi_ = 0;
};

}  // namespace vesk::ds
