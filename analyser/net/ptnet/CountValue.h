// Checked conversions of evaluated net-file numbers (markings, weights,
// integer constants) to the integer types of the net model. Truncation
// toward zero as the readers promise; values that do not fit are refused
// rather than wrapped (converting them would be undefined).
#pragma once

#include <cstdint>

namespace kelvor::ptnet {

// False for NaN, infinities, negative values and values of 2^32 or more.
bool toTokenCount(double x, uint32_t& count);

// False for NaN, infinities and values outside the signed 32-bit range.
bool toInt32(double x, int32_t& value);

}  // namespace kelvor::ptnet
