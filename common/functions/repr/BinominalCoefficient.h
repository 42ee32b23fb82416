// The integer binomial coefficient of mass-action rates.
#pragma once

#include <cstdint>

namespace vesk::functions {

// n over k; 0 when n < k. Raises vesk::exc::Exc when the value does not fit
// into 64 bits.
uint64_t binominal_coefficient(unsigned n, unsigned k);

}  // namespace vesk::functions
