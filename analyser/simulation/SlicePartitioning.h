// Cuts the places into slices by a coordinate read from each place's name:
// the first number after "__" (x) or the one after it (y).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvor::simulation {

class SlicePartitioning {
 public:
  SlicePartitioning(unsigned nrPlaces, bool xSlices);

  // Reads the coordinate of place index from its name.
  void addPlace(unsigned index, const std::string& name);
  // The boundaries of n slices over the coordinates read so far: the
  // first W mod n slices one wider, the last open upwards.
  void createPartitionInformation(unsigned n);
  // The slice of a place; a coordinate equal to a boundary starts it.
  unsigned partitionFor(unsigned index) const;

  // The coordinate a name gives.
  static uint32_t coordinate(const std::string& name, bool xSlices);

  const std::vector<uint32_t>& getCoordinates() const { return coordinates; }
  const std::vector<uint32_t>& getBoundaries() const { return boundaries; }

 private:
  bool xSlices;
  std::vector<uint32_t> coordinates;
  std::vector<uint32_t> boundaries;
};

}  // namespace kelvor::simulation
