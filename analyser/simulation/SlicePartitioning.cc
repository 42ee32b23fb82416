/*
 * Turns place names into coordinates and coordinates into slices: addPlace has to run for the
 * places first, then createPartitionInformation derives the boundaries from the range of
 * coordinates, and partitionFor looks a place up among them.
 */
#include "analyser/simulation/SlicePartitioning.h"

#include <algorithm>
#include <cstdlib>

namespace kelvor::simulation {

SlicePartitioning::SlicePartitioning(unsigned nrPlaces, bool xSlices) : xSlices(xSlices), coordinates(nrPlaces, 0) {}

// In "a__3_5" p lands on the 3, and for y moves past the next underscore to the 5. Without "__"
// reading starts at index 1, so "p3_5" also gives 3 and 5.
uint32_t SlicePartitioning::coordinate(const std::string& s, bool xSlices) {
  const size_t k = s.find("__");
  size_t p = k != std::string::npos ? k + 2 : 1;
  while (p < s.size() && s[p] == '_') ++p;
  if (!xSlices) {
    const size_t u = s.find('_', std::min(p, s.size()));
    p = u != std::string::npos ? u + 1 : 0;
  }
  p = std::min(p, s.size());
  const size_t end = s.find('_', p);
  const std::string number = s.substr(p, end == std::string::npos ? std::string::npos : end - p);
  // As atoi reads it; a negative value wraps as the unsigned count does.
  return static_cast<uint32_t>(std::strtoll(number.c_str(), nullptr, 10));
}

void SlicePartitioning::addPlace(unsigned index, const std::string& name) {
  if (index < coordinates.size()) coordinates[index] = coordinate(name, xSlices);
}

void SlicePartitioning::createPartitionInformation(unsigned n) {
  if (n == 0) return;
  uint32_t smallest = 0, largest = 0;
  if (!coordinates.empty()) {
    smallest = *std::min_element(coordinates.begin(), coordinates.end());
    largest = *std::max_element(coordinates.begin(), coordinates.end());
  }
  const uint32_t width = largest - smallest + 1;
  const uint32_t q = width / n;
  // Coordinates 0 to 9 with n = 3 give q = 3 and r = 1, so the boundaries are 4 and 7.
  const uint32_t r = width % n;
  uint32_t b = smallest;
  for (uint32_t i = 0; i < r; ++i) boundaries.push_back(b += q + 1);
  if (r < n - 1)
    for (uint32_t i = 0; i < n - 1 - r; ++i) boundaries.push_back(b += q);
}

unsigned SlicePartitioning::partitionFor(unsigned index) const {
  const uint32_t c = index < coordinates.size() ? coordinates[index] : 0;
  return static_cast<unsigned>(std::upper_bound(boundaries.begin(), boundaries.end(), c) - boundaries.begin());
}

}  // namespace kelvor::simulation
