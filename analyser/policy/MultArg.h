// The argument record of one multiplication job.
#pragma once

namespace kelvor::ctmc {

template <class V, class Model>
struct mult_arg {
  V* x = nullptr;  // input
  V* y = nullptr;  // output (block-wise replay: the job's own row vector)
  V* b = nullptr;
  V* diag = nullptr;  // inverted diagonal factors (block-wise replay)
  Model* model = nullptr;
  bool converged = false;
  // Copied into every replay data object by the job.
  unsigned cacheLevel = 0;
  // Relaxation factor of the block-wise in-place row update.
  double omega = 1.0;
};

}  // namespace kelvor::ctmc
