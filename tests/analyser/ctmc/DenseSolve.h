// Dense linear solves for the chain tests' oracles.
#pragma once

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace kelvor::test {

// The solution of the augmented system a (n rows of n + 1 entries), by
// Gauss-Jordan elimination with partial pivoting.
inline std::vector<double> solveAugmented(std::vector<std::vector<double>> a) {
  const size_t n = a.size();
  for (size_t c = 0; c < n; ++c) {
    size_t p = c;
    for (size_t r = c + 1; r < n; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    std::swap(a[c], a[p]);
    for (size_t r = 0; r < n; ++r) {
      if (r == c || a[r][c] == 0) continue;
      const double f = a[r][c] / a[c][c];
      for (size_t j = c; j <= n; ++j) a[r][j] -= f * a[c][j];
    }
  }
  std::vector<double> x(n);
  for (size_t i = 0; i < n; ++i) x[i] = a[i][n] / a[i][i];
  return x;
}

// The x with m x = rhs.
inline std::vector<double> denseSolve(std::vector<std::vector<double>> m, const std::vector<double>& rhs) {
  for (std::size_t i = 0; i < m.size(); ++i) m[i].push_back(rhs[i]);
  return solveAugmented(std::move(m));
}

}  // namespace kelvor::test
