// The pairs of a run stored from two words on: the first pair (w[0], w[1])
// and n steps, each moving the row by rowStep(k) and the column by colStep(k).
#pragma once

namespace kelvor::sidd {

template <class IndexT, class RowStep, class ColStep, class F>
void walkRun(const IndexT* w, IndexT n, RowStep rowStep, ColStep colStep, F f) {
  IndexT r = w[0], c = w[1];
  f(r, c);
  for (IndexT k = 0; k < n; ++k) {
    r += rowStep(k);
    c += colStep(k);
    f(r, c);
  }
}

}  // namespace kelvor::sidd
