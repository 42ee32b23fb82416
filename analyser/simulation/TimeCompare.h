// Closeness of doubles as the simulative analyses use it for times,
// thresholds and bounds: relative to the reference, 1 when it is 0.
#pragma once

#include <cmath>

namespace kelvor::simulation {

// |x - y| / y (or / 1 when y is 0) below 2^-52.
inline bool closeTo(double x, double y) {
  const double d = y == 0 ? 1 : y;
  return std::fabs((x - y) / d) < 0x1p-52;
}

// T is beyond tau and not close to it.
inline bool pastTime(double T, double tau) { return T > tau && !closeTo(T, tau); }

}  // namespace kelvor::simulation
