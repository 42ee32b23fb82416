// Divides the simulated net into partitions by a partitioning scheme over
// its places (each transition joins the partition of its first pre-place)
// and writes them as a place-set and a transition-set file. The runs do not
// use the partitions.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "analyser/simulation/SimRecords.h"
#include "analyser/simulation/SlicePartitioning.h"

namespace kelvor::simulation {

struct Partition {
  uint32_t id = 0;
  std::vector<uint32_t> places;
  std::vector<uint32_t> transitions;
};

template <class Scheme>
class PartitionGenerator {
 public:
  PartitionGenerator(const std::vector<SimPlace>& places, const std::vector<SimTrans>& transitions, bool xSlices);

  // Once per generator.
  void generatePartitions(unsigned n);
  // fileName with "_p" and with "_t" before the suffix of its last part; a
  // file that cannot be opened is reported and the other still written.
  void exportPartitions(const std::string& fileName) const;

  const std::vector<Partition>& getPartitions() const { return partitions; }
  const std::vector<uint32_t>& getPlacePartition() const { return placePartition; }
  const std::vector<uint32_t>& getTransPartition() const { return transPartition; }

 private:
  void informPartitioningAboutPlaces();
  void createPartitionObjects(unsigned n);
  void exportPlaceSet(std::ostream& os, const Partition& partition) const;
  void exportTransSet(std::ostream& os, const Partition& partition) const;

  Scheme slicing;
  const std::vector<SimPlace>& places;
  const std::vector<SimTrans>& transitions;
  std::vector<uint32_t> placePartition;
  std::vector<uint32_t> transPartition;
  std::vector<Partition> partitions;
};

extern template class PartitionGenerator<SlicePartitioning>;

}  // namespace kelvor::simulation
