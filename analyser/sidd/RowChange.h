// The change test of the in-place row updates: the relative change against
// the new value, with a band of 2^-52 around the tolerance itself; and the
// row update those sweeps share.
#pragma once

#include <cmath>

namespace kelvor::sidd {

constexpr double kRowChangeTolerance = 1e-6;

// An infinite relative change (new value 0, old not) counts as changed; a
// not-a-number one (0/0) does not.
inline bool rowChanged(double oldValue, double newValue, double epsilon = kRowChangeTolerance) {
  const double rel = std::fabs(newValue - oldValue) / std::fabs(newValue);
  const double scale = epsilon == 0.0 ? 1.0 : epsilon;
  return rel > epsilon && !(std::fabs((rel - epsilon) / scale) < 0x1p-52);
}

// The value row r takes from its sum under the in-place kernel K, the block
// kinds' step damped by the job's relaxation factor omega; false when the
// row keeps old.
template <class K, class Arg, class IndexT>
inline bool newRowValue(Arg& arg, IndexT r, double sum, double old, double& value) {
  if (!K::rowValue(arg, r, sum, value)) return false;
  if constexpr (K::damped) {
    if (arg.omega != 1.0) value = (1.0 - arg.omega) * old + arg.omega * value;
  }
  return true;
}

}  // namespace kelvor::sidd
