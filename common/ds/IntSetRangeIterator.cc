/*
 * Reads the set's flat bound list two entries at a time; upper_ stays on the upper bound, so its
 * atEnd() also ends the walk.
 */
#include "common/ds/IntSetRangeIterator.h"

namespace vesk::ds {

IntSetRangeIterator::IntSetRangeIterator(const IntSet& set) : bounds_(set.bounds) { load(bounds_.begin()); }

void IntSetRangeIterator::operator++() {
  if (upper_.atEnd()) return;
  vesk::ulist::ULItor next = upper_;
  load(++next);
}

void IntSetRangeIterator::load(vesk::ulist::ULItor lower) {
  if (lower.atEnd()) {
    upper_ = lower;
    return;
  }
  lo_ = *lower;
  upper_ = ++lower;
  hi_ = *upper_;
}

}  // namespace vesk::ds
