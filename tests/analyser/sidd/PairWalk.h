// Walking the pairs of index data and replaying pairs one by one, as the
// reference that the encodings' flat replay must match.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "analyser/ctmc/policy/ValueMode.h"
#include "analyser/mult/ProbVector.h"
#include "analyser/sidd/IndexDataBase.h"

namespace kelvor::sidd::test {

using Index = unsigned long;
using Pairs = std::vector<std::pair<Index, Index>>;

inline Pairs walk(IndexDataBase<Index>& d, Index rowShift = 0, Index colShift = 0) {
  Pairs out;
  IndexPairBase<Index>* it = d.getFirstIndexPair(rowShift, colShift);
  for (; it->isValid(); it->next()) out.emplace_back(it->getRowIndex(), it->getColIndex());
  it->release();
  return out;
}

// The update of one pair, with the products in the order the replay forms
// them, so that results compare exactly.
template <class Mode>
void applyPair(Index r, Index c, Index d, double rate, const std::vector<double>& x, std::vector<double>& y) {
  if constexpr (std::is_same_v<Mode, ctmc::RS>) {
    y[r] = rate + y[r];
  } else if constexpr (std::is_same_v<Mode, ctmc::MV>) {
    y[r] = rate * x[c] + y[r];
  } else {
    y[r] = (x[c] * rate) * (*ctmc::MVE::diag)[d] + y[r];
  }
}

// A diagonal with distinct factors, installed for the MVE replays of one
// test.
class DiagonalScope {
 public:
  explicit DiagonalScope(Index n) : diag_(n, true) {
    for (Index i = 0; i < n; ++i) diag_[i] = 0.5 + 0.125 * static_cast<double>(i % 7);
    ctmc::MVE::diag = &diag_;
  }
  ~DiagonalScope() { ctmc::MVE::diag = nullptr; }
  DiagonalScope(const DiagonalScope&) = delete;
  DiagonalScope& operator=(const DiagonalScope&) = delete;

 private:
  mult::ProbVector<double, unsigned long> diag_;
};

}  // namespace kelvor::sidd::test
