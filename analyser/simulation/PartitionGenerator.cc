/*
 * Asks the scheme for the partition number of each place, gives each transition the number of a
 * place it touches, gathers both into Partition records and prints them as two text files. The
 * numbers flow one way: scheme, placePartition, transPartition, partitions, output.
 * generatePartitions has to run before exportPartitions, or the files hold only their heading
 * lines.
 */
#include "analyser/simulation/PartitionGenerator.h"

#include <fstream>
#include <iostream>

#include "analyser/net/ptnet/Place.h"
#include "analyser/net/ptnet/Trans.h"
#include "analyser/simulation/SimulationResults.h"

namespace kelvor::simulation {

namespace {

bool openFile(std::ofstream& stream, const std::string& name) {
  stream.open(name, std::ios::out | std::ios::trunc);
  if (stream) return true;
  std::cout << "could not open file: " << name << "\n";
  return false;
}

// The identifier without its first two characters, or what is left of a
// shorter one.
std::string shortId(const std::string& id) { return id.substr(std::min<size_t>(2, id.size())); }

// The partition's number, then " | id.name : 1" per node, "," between them.
// An empty partition still ends its line, so that the next number does not
// run into it.
template <class Node>
void exportSet(std::ostream& os, uint32_t number, const std::vector<uint32_t>& nodes, Node node) {
  // The number stands only before the first node. Partition 0 with two nodes gives "0 | a.b : 1,"
  // and then " | c.d : 1" on a line of its own, without a comma after the last.
  os << number;
  if (nodes.empty()) os << "\n";
  for (size_t i = 0; i < nodes.size(); ++i) {
    const auto* n = node(nodes[i]);
    os << " | " << (n != nullptr ? shortId(n->getId()) + "." + n->getName() : std::string(".")) << " : 1"
       << (i + 1 < nodes.size() ? "," : "") << "\n";
  }
}

}  // namespace

// Places and transitions are held by reference, so both vectors must outlive the generator and
// keep their sizes: the two partition vectors are sized from them here.
template <class Scheme>
PartitionGenerator<Scheme>::PartitionGenerator(const std::vector<SimPlace>& places,
                                               const std::vector<SimTrans>& transitions, bool xSlices)
    : slicing(static_cast<unsigned>(places.size()), xSlices),
      places(places),
      transitions(transitions),
      placePartition(places.size(), 0),
      transPartition(transitions.size(), 0) {}

template <class Scheme>
void PartitionGenerator<Scheme>::informPartitioningAboutPlaces() {
  for (unsigned i = 0; i < places.size(); ++i)
    slicing.addPlace(i, places[i].place != nullptr ? places[i].place->getName() : std::string());
}

// Places come first because transitions look their partition up in placePartition. The first
// enabling interval decides; a transition without one takes the place of its first firing effect.
template <class Scheme>
void PartitionGenerator<Scheme>::generatePartitions(unsigned n) {
  informPartitioningAboutPlaces();
  slicing.createPartitionInformation(n);
  for (unsigned i = 0; i < places.size(); ++i) placePartition[i] = slicing.partitionFor(i);
  for (unsigned t = 0; t < transitions.size(); ++t) {
    const SimTrans& tr = transitions[t];
    // Without any arc a transition stays in partition 0.
    if (!tr.enablingIntervals.empty())
      transPartition[t] = placePartition[tr.enablingIntervals.front().place];
    else if (!tr.firingEffects.empty())
      transPartition[t] = placePartition[tr.firingEffects.front().place];
  }
  createPartitionObjects(n);
}

// Appends to partitions, so an index equals its id only if the vector was empty before. A second
// call would leave the added records without nodes.
template <class Scheme>
void PartitionGenerator<Scheme>::createPartitionObjects(unsigned n) {
  for (unsigned i = 0; i < n; ++i) partitions.push_back(Partition{i, {}, {}});
  // A node whose number is n or more enters no record, though placePartition keeps that number.
  for (unsigned i = 0; i < places.size(); ++i)
    if (placePartition[i] < partitions.size()) partitions[placePartition[i]].places.push_back(i);
  for (unsigned t = 0; t < transitions.size(); ++t)
    if (transPartition[t] < partitions.size()) partitions[transPartition[t]].transitions.push_back(t);
}

template <class Scheme>
void PartitionGenerator<Scheme>::exportPlaceSet(std::ostream& os, const Partition& partition) const {
  exportSet(os, partition.id, partition.places, [&](uint32_t i) { return places[i].place; });
}

template <class Scheme>
void PartitionGenerator<Scheme>::exportTransSet(std::ostream& os, const Partition& partition) const {
  exportSet(os, partition.id, partition.transitions, [&](uint32_t t) { return transitions[t].transition; });
}

template <class Scheme>
void PartitionGenerator<Scheme>::exportPartitions(const std::string& fileName) const {
  std::ofstream placeFile;
  if (openFile(placeFile, resultFileName(fileName, "_p"))) {
    placeFile << "semipositive place invariants =\n";
    for (const Partition& p : partitions) exportPlaceSet(placeFile, p);
  }
  std::ofstream transFile;
  if (openFile(transFile, resultFileName(fileName, "_t"))) {
    transFile << "semipositive transition invariants =\n";
    for (const Partition& p : partitions) exportTransSet(transFile, p);
  }
}

// The template bodies are visible only in this file, so a further scheme needs its own
// instantiation here.
template class PartitionGenerator<SlicePartitioning>;

}  // namespace kelvor::simulation
