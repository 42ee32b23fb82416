// The seed of the process-wide pseudo random numbers (srand), from which
// the simulation workers draw their own seeds.
#pragma once

#include <cstdint>
#include <string>

namespace kelvor::process {

// Seeds srand with the seed, or for 0 with one 32-bit value read from the
// device; returns the seed used. A device that cannot be read raises
// std::ios_base::failure.
uint32_t seedRandomNumbers(int seed, const std::string& device = "/dev/urandom");

}  // namespace kelvor::process
