// The update that one replayed pair makes under a value mode; the step
// encodings call it from their flat loops over the word array.
#pragma once

#include <atomic>
#include <type_traits>

#include "analyser/mult/ProbVector.h"
#include "analyser/policy/ValueMode.h"

namespace kelvor::sidd {

// Under Shared other jobs write x in place meanwhile (the diagonal-shifted
// form of the block-wise replays): each read is a relaxed atomic one.
template <bool Shared, class IndexT>
inline double readInput(const double* x, IndexT c) {
  if constexpr (Shared) {
    return std::atomic_ref<double>(const_cast<double&>(x[c])).load(std::memory_order_relaxed);
  } else {
    return x[c];
  }
}

// The term that one pair adds to its row: c and d are the absolute indices
// of the input entry and the diagonal factor. Under RS x is not read, so it
// may be any pointer.
template <class Mode, bool Shared = false, class IndexT>
inline double pairTerm(IndexT c, IndexT d, double rate, const double* x) {
  if constexpr (std::is_same_v<Mode, ctmc::RS>) {
    return rate;
  } else if constexpr (std::is_same_v<Mode, ctmc::MV>) {
    return rate * readInput<Shared>(x, c);
  } else {
    static_assert(std::is_same_v<Mode, ctmc::MVE>, "unknown value mode");
    return (readInput<Shared>(x, c) * rate) * (*Mode::diag)[d];
  }
}

// r is the absolute index of the output entry; all index arithmetic before
// the call wraps modulo 2^64.
template <class Mode, bool Shared = false, class IndexT>
inline void replayPair(IndexT r, IndexT c, IndexT d, double rate, const double* x, double* y) {
  y[r] = pairTerm<Mode, Shared>(c, d, rate, x) + y[r];
}

}  // namespace kelvor::sidd
