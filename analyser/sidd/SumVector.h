// Adds the entries of a vector at the indices a walk hands over.
#pragma once

namespace kelvor::sidd {

template <class V>
struct SumVector {
  double sum = 0.0;
  V* vector = nullptr;
  // Added to every index before the entry is read.
  unsigned long shift = 0;

  template <class IndexT>
  void operator()(IndexT i) {
    sum += (*vector)[i + shift];
  }
};

}  // namespace kelvor::sidd
