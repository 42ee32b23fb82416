// Conversions of computed doubles to integers. A value outside the target
// range (or NaN) has no integer form: converting it would be undefined, so
// it is a domain error.
#pragma once

#include <cstdint>

#include "common/exc/Exc.h"

namespace vesk::functions {

inline int32_t truncateToInt32(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) throw DomainErrorException(VESK_HERE);
  return static_cast<int32_t>(v);
}

inline int64_t truncateToInt64(double v) {
  if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0)) throw DomainErrorException(VESK_HERE);
  return static_cast<int64_t>(v);
}

// Truncation toward zero to 64 bits, then the low 32 bits (-1 gives 4294967295).
inline uint32_t truncateToLow32(double v) { return static_cast<uint32_t>(static_cast<uint64_t>(truncateToInt64(v))); }

}  // namespace vesk::functions
