// The value modes: the arithmetic that one replayed matrix entry performs.
#pragma once

namespace kelvor::mult {
template <class T, class IndexT>
class ProbVector;
}

namespace kelvor::ctmc {

// y[r] += rate * x[c]
struct MV {
  using ValueMode = MV;
  static constexpr const char* name = "MV";
};

// y[r] += (x[c] * rate) * diag[r]
struct MVE {
  using ValueMode = MVE;
  static constexpr const char* name = "MVE";
  // Set by the solvers before they replay caches built in this mode; the
  // replay only reads it.
  static inline kelvor::mult::ProbVector<double, unsigned long>* diag = nullptr;
};

// y[r] += rate: row sums, x is not read
struct RS {
  using ValueMode = RS;
  static constexpr const char* name = "RS";
};

// The value mode of a configuration bundle, or of a mode tag itself.
template <class F>
using ValueModeOf = typename F::ValueMode;

}  // namespace kelvor::ctmc
