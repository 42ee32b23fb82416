// The kernel kinds of the iterative configurations and the method names the
// loop prints.
#pragma once

#include "analyser/policy/Kernels.h"

namespace kelvor::ctmc {

struct BasicJacobi {
  static constexpr const char* name = "Jacobi method";
};
struct BasicSimpleMatrixVector {
  static constexpr const char* name = "simple multiplication";
};
struct BasicTransient {
  static constexpr const char* name = "Transient analysis";
};

}  // namespace kelvor::ctmc
