// The random draws of the simulation workers, on their own 32-bit Mersenne
// Twisters.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>

namespace kelvor::simulation {

using RandomEngine = std::mt19937;

// (x1 + x2 2^32) 2^-64 from the next two outputs x1, x2. Rounding to double
// could reach 1; such a draw is kept just below it.
inline double uniform01(RandomEngine& engine) {
  const uint64_t x1 = engine();
  const uint64_t x2 = engine();
  const double u = static_cast<double>(x1 | (x2 << 32)) * 0x1p-64;
  return u < 1.0 ? u : 0x1.fffffffffffffp-1;
}

// A rate or total below 2^-52 in magnitude, or negative, counts as 0.
inline bool countsAsZero(double rate) { return rate < 0 || std::fabs(rate) < 0x1p-52; }

// The waiting time that stands for no event.
inline constexpr double kNoEvent = 4294967295.0;

}  // namespace kelvor::simulation
