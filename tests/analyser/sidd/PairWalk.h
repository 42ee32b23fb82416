// Walking the pairs of index data and replaying pairs one by one, as the
// reference that the encodings' flat replay must match.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "analyser/mult/ProbVector.h"
#include "analyser/policy/ValueMode.h"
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

inline std::string printed(const Pairs& pairs) {
  std::ostringstream os;
  for (const auto& [r, c] : pairs) os << "( " << r << " , " << c << ") \n";
  return os.str();
}

// The walk shifted by 100 rows and 200 columns, the distinct rows and
// columns counted into maps and the printout, against the pairs. The row
// map starts with seed -> 77: a key already present keeps its place, and
// with nothing walked nothing is touched.
inline void checkShiftCountsAndPrintout(IndexDataBase<Index>& d, const Pairs& pairs, Index seed) {
  Pairs shifted;
  for (const auto& [r, col] : pairs) shifted.emplace_back(r + 100, col + 200);
  EXPECT_EQ(walk(d, 100, 200), shifted);

  std::map<Index, Index> rows{{seed, 77}}, cols;
  d.countRows(rows);
  d.countCols(cols);
  std::map<Index, Index> expectRows, expectCols;
  for (const auto& [r, col] : pairs) expectRows[r] = r, expectCols[col] = col;
  if (pairs.empty()) expectRows[seed] = 77;
  EXPECT_EQ(rows, expectRows);
  EXPECT_EQ(cols, expectCols);

  std::ostringstream os;
  d.printData(os);
  EXPECT_EQ(os.str(), printed(pairs));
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
