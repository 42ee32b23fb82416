// Detection types of the termination check: whether the engine asks the
// operations for convergence after an iteration.
#pragma once

namespace kelvor::mult {

struct SteadyStateDetectionPrismRelative {
  static constexpr bool detects = true;
};

// Runs end only at their bound or by exception.
struct NoSteadyStateDetection {
  static constexpr bool detects = false;
};

}  // namespace kelvor::mult
