// The in-place kernels: how a finished row's sum becomes the row's new
// value. The line kinds (Gauss-Seidel) finish rows one by one, the block
// kinds (pseudo Gauss-Seidel) a cache-level node's rows together and damp
// the step by the job's relaxation factor.
#pragma once

namespace kelvor::ctmc {

namespace gauss_seidel {

// Homogeneous system: the row sum scaled by the inverted diagonal. A row
// without inflow keeps its value rather than collapsing to 0.
struct HomRow {
  template <class Arg, class IndexT>
  static bool rowValue(Arg& arg, IndexT r, double sum, double& value) {
    if (!(sum > 0)) return false;
    value = sum * (*arg.diag)[r];
    return true;
  }
};

// Linear system: the right-hand side plus the row sum, which already
// carries the diagonal factor of MVE.
struct LinRow {
  template <class Arg, class IndexT>
  static bool rowValue(Arg& arg, IndexT r, double sum, double& value) {
    value = (*arg.b)[r] + sum;
    return true;
  }
};

}  // namespace gauss_seidel

template <class M>
struct BasicGaussSeidelHomImpl : gauss_seidel::HomRow {
  static constexpr const char* name = "Gauss-Seidel method";
  static constexpr bool damped = false;
};
template <class M>
struct BasicGaussSeidelLinImpl : gauss_seidel::LinRow {
  static constexpr const char* name = "Gauss-Seidel method";
  static constexpr bool damped = false;
};
template <class M>
struct BasicPseudoGaussSeidelHomImpl : gauss_seidel::HomRow {
  static constexpr const char* name = "Pseudo Gauss-Seidel method";
  static constexpr bool damped = true;
};
template <class M>
struct BasicPseudoGaussSeidelLinImpl : gauss_seidel::LinRow {
  static constexpr const char* name = "Pseudo Gauss-Seidel method";
  static constexpr bool damped = true;
};

}  // namespace kelvor::ctmc
