// Prints every state a walk hands over as its index and its marked places:
// "7 : (p0 : 1 , p1 : 3  )". The walk tells it each level's value before it
// descends; the separator goes only between two neighbouring marked places.
//
// The separator is written through MESSAGE and the rest through the stream,
// which is standard output in every use: the two stay in call order because
// std::cout is synchronised with C stdio.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>

#include "common/exc/Messages.h"

namespace kelvor::sidd {

// Ord: position k holds (a pointer to) the place of diagram level k.
template <class IndexT, class Ord>
class PrintStates {
 public:
  PrintStates(std::ostream& os, const Ord& places) : os_(os), places_(places) {}

  void record(unsigned level, unsigned value) { marking_[level] = value; }

  void operator()(IndexT i) {
    os_ << static_cast<uint64_t>(i) << " : (";
    const unsigned n = places_.size();
    for (unsigned k = 0; k < n; ++k) {
      const unsigned v = marking_[k];
      if (v == 0) continue;
      os_ << places_[k]->getName() << " : " << v << " ";
      if (k + 1 < n && marking_[k + 1] != 0) MESSAGE(", ");
    }
    os_ << " )\n";
  }

 private:
  std::ostream& os_;
  const Ord& places_;
  // Level -> value on the current path.
  std::map<unsigned, unsigned> marking_;
};

}  // namespace kelvor::sidd
