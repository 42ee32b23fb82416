/*
 * Seeds srand from a fixed number, or from device bytes when that number is 0.
 */
#include "analyser/process/RandomSeed.h"

#include <cstdlib>
#include <fstream>

namespace kelvor::process {

uint32_t seedRandomNumbers(int seed, const std::string& device) {
  uint32_t value = static_cast<uint32_t>(seed);
  if (seed == 0) {
    std::ifstream in;
    // Set before open, so that a failed open throws as well as a short read.
    in.exceptions(std::ios_base::failbit | std::ios_base::badbit);
    in.open(device, std::ios_base::binary);
    in.read(reinterpret_cast<char*>(&value), sizeof value);
  }
  std::srand(value);
  return value;
}

}  // namespace kelvor::process
