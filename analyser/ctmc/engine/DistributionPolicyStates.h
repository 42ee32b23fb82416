// The dependency-aware partition of the Gauss-Seidel style sweeps: phases
// of blocks such that no state of a block reaches, by one index-increasing
// firing, a state of another block of its phase. The blocks of a phase can
// then be swept in place concurrently.
//
// One step splits the states into independent ones (no index-increasing
// predecessor among them) and dependent ones, cuts the independent states
// into seed sets in index order, grows every seed through the dependent
// states, takes the states two sets share out of both and merges small
// sets; the shared states that no merge gave back are left for the next
// step. All sets stay diagrams and are counted, never enumerated.
#pragma once

#include <cstdint>
#include <iostream>
#include <utility>
#include <vector>

#include "analyser/ctmc/chain/ChainIndex.h"
#include "analyser/ctmc/chain/FiniteCTMCModel.h"
#include "analyser/ctmc/chain/SubCTMCDescription.h"
#include "analyser/ctmc/engine/LexicographicPartition.h"
#include "analyser/sidd/AbstractBlock.h"
#include "analyser/sidd/ExtractionMULTI.h"
#include "common/auxi/Timer.h"
#include "common/exc/Interrupt.h"
#include "common/idd/Diff.h"
#include "common/idd/Idd.h"
#include "common/idd/Intsec.h"
#include "common/idd/StateNr.h"
#include "common/idd/Unio.h"
#include "common/longint/LongInt.h"
#include "common/ulist/UList.h"

namespace kelvor::ctmc {

namespace partition_detail {

inline bool isEmpty(const vesk::idd::Idd& s) { return s.getRoot() == vesk::idd::Idd::EMPTY; }

// The number of states of s; the sets are parts of the indexed set, whose
// indices are 64-bit.
uint64_t countStates(const vesk::idd::Idd& s);

// ratio x threads x merge as an unsigned 32-bit product, with the two
// options read from the registry. Values below 1 and a product of 0 raise
// vesk::exc::Exc: the product divides.
struct SeedFactors {
  uint32_t merge;
  uint32_t divisor;
};
SeedFactors readSeedFactors(uint32_t threads);

// Index positions [first, last] of one seed; first > last for none.
using IndexRange = std::pair<uint64_t, uint64_t>;

// Numbers the entries above 0 of v in index order, chunk of them per set
// (a chunk of 0 never moves on); returns the range of every set number
// from 1 on, the last one possibly empty.
std::vector<IndexRange> numberSets(ProbVector& v, uint64_t chunk);

// The states of the walked set whose entry is the set number k. Inside
// the seed's range every walked independent state carries k, so whole
// index blocks are kept or dropped without a look at their entries.
struct SeedSelection {
  const double* entries;
  double k;
  IndexRange range;
  bool accept(uint64_t i);
  kelvor::sidd::Block block(uint64_t first, uint64_t n) const;
};

// The grown sets of one step, the states each shares with another set,
// and their sizes.
struct SetList {
  std::vector<vesk::idd::Idd> sets;
  std::vector<vesk::idd::Idd> overlaps;
  std::vector<uint64_t> sizes;
};

// Takes every state that lies in two or more sets out of all of them and
// keeps it in the sets' overlaps; returns the total size of the reduced
// sets.
uint64_t removeSharedStates(SetList& list);
// Merges the sets of at most limit states, pass by pass, with the set they
// share most with; a shared state joins a merged set when no third set
// holds it.
void mergeSmallSets(SetList& list, uint32_t limit);

}  // namespace partition_detail

struct DistributionPolicyStates {
  template <class Model>
  static Partition makeDistribution(Model& model, const vesk::ulist::UList& transitions, uint32_t n) {
    using partition_detail::isEmpty;
    const vesk::idd::Idd reachable = model.getReachableStates();
    if (n == 1 && kelvor::sidd::ExtractionMULTI::getInstance().copyCount <= 1)
      return Partition{{SubCTMCDescription(reachable, model.absorbingStates, transitions)}};

    vesk::aux::Timer timer;
    Partition partition;
    vesk::idd::Idd remaining = reachable;
    vesk::aux::LongInt bound(0);
    uint32_t largest = 0;
    bool stoppedEarly = false;
    while (!isEmpty(remaining)) {
      std::vector<SubCTMCDescription> blocks;
      remaining = makeDistributition2(model, remaining, transitions, blocks, bound, n);
      const uint32_t size = static_cast<uint32_t>(blocks.size());
      partition.push_back(std::move(blocks));
      const vesk::aux::LongInt left = vesk::idd::getStateNr(remaining);
      const vesk::aux::LongInt done = vesk::idd::getStateNr(vesk::idd::diff(reachable, remaining));
      std::cout << "remaning: " << left << " done: " << done << "\n";
      if (largest < size) {
        std::cout << "parition size " << size << "\n";
        largest = size;
      }
      if (largest > 1 && size == 1) {
        stoppedEarly = true;
        break;
      }
      if (!isEmpty(remaining) && (done / left > vesk::aux::LongInt(10) || bound > left)) {
        stoppedEarly = true;
        break;
      }
    }
    if (stoppedEarly) {
      std::cout << "skipping last set of " << vesk::idd::getStateNr(remaining);
      // A phase of its own: the last step's blocks are a phase already, and
      // sweeping them twice would add their rows twice.
      partition.push_back({SubCTMCDescription(remaining, model.absorbingStates, transitions)});
    }
    std::cout << "\nTime for creating state partitions " << timer << "\n";
    std::cout.flush();
    return partition;
  }

  // Appends one phase of blocks for states to blocks and returns the
  // states left for later phases; may raise bound.
  template <class Model>
  static vesk::idd::Idd makeDistributition2(Model& model, const vesk::idd::Idd& states,
                                            const vesk::ulist::UList& transitions,
                                            std::vector<SubCTMCDescription>& blocks, vesk::aux::LongInt& bound,
                                            uint32_t threads) {
    using vesk::idd::Idd;
    namespace pd = partition_detail;
    const pd::SeedFactors factors = pd::readSeedFactors(threads);
    printStateInfo(model, states, "states");
    Idd dependent = vesk::idd::intsec(model.getRowIndicesDependingCurrentIndex(states), states);
    const Idd independent = vesk::idd::diff(states, dependent);
    printStateInfo(model, dependent, "dependent");
    printStateInfo(model, independent, "independent");
    const uint64_t chunk = pd::countStates(independent) / factors.divisor;

    pd::SetList list;
    {
      const auto& index = model.getStateIndex();
      ProbVector numbers(index.getStateNr(), true);
      numbers.init(0);
      typename Model::template AssignValue<ConstantExpression> one(numbers, ConstantExpression{1.0});
      indexedTraverse(index, independent, one);
      const std::vector<pd::IndexRange> ranges = pd::numberSets(numbers, chunk);
      for (uint64_t k = 1; k <= ranges.size(); ++k) {
        pd::SeedSelection seed{numbers.content(), static_cast<double>(k), ranges[k - 1]};
        Idd set = index.abstract(independent, seed);
        // Only the states added last can reach new ones.
        for (Idd added = set; !pd::isEmpty(added);) {
          VESK_POLL_INTERRUPT();
          added = vesk::idd::diff(vesk::idd::intsec(model.getRowIndicesDependingCurrentIndex(added), dependent), set);
          set = vesk::idd::unio(set, added);
        }
        list.sets.push_back(set);
      }
    }

    const uint64_t total = pd::removeSharedStates(list);
    const double average = static_cast<double>(total) / static_cast<double>(list.sets.size());
    std::cout << "number of sets: " << list.sets.size() << " avarages size: " << average << "\n";
    const double limit = factors.merge * average;
    // Truncated to 64 bits first, then cut to the low 32.
    const uint64_t whole = limit < 18446744073709551616.0 ? static_cast<uint64_t>(limit) : UINT64_MAX;
    const uint32_t mergeLimit = static_cast<uint32_t>(whole);
    if (bound.toDouble() < limit) bound = vesk::aux::LongInt(mergeLimit);
    pd::mergeSmallSets(list, mergeLimit);
    std::cout << "number of remaining sets: " << list.sets.size() << "\n";

    for (const Idd& set : list.sets) {
      blocks.emplace_back(set, model.absorbingStates, transitions);
      dependent = vesk::idd::diff(dependent, set);
      printStateInfo(model, set, "inSet");
    }
    return dependent;
  }
};

}  // namespace kelvor::ctmc
