/*
 * Both conversions test for NaN and infinities, truncate, and only then compare with the limits:
 * 4294967295.9 passes as 4294967295, and a refused value leaves the output argument untouched.
 */
#include "analyser/net/ptnet/CountValue.h"

#include <cmath>

namespace kelvor::ptnet {

bool toTokenCount(double x, uint32_t& count) {
  if (!std::isfinite(x) || x < 0) return false;
  const double t = std::trunc(x);
  if (t > 4294967295.0) return false;
  count = static_cast<uint32_t>(t);
  return true;
}

bool toInt32(double x, int32_t& value) {
  if (!std::isfinite(x)) return false;
  const double t = std::trunc(x);
  if (t < -2147483648.0 || t > 2147483647.0) return false;
  value = static_cast<int32_t>(t);
  return true;
}

}  // namespace kelvor::ptnet
