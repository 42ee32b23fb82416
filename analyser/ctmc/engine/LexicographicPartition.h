// Contiguous index ranges of equal size, one block per thread, one phase.
#pragma once

#include <cstdint>
#include <iostream>
#include <vector>

#include "analyser/ctmc/chain/SubCTMCDescription.h"
#include "analyser/sidd/AbstractAmountOfStates.h"
#include "common/auxi/Timer.h"
#include "common/exc/Messages.h"
#include "common/idd/Diff.h"

namespace kelvor::ctmc {

using Partition = std::vector<std::vector<SubCTMCDescription>>;

// Shared by every policy that cuts contiguous slices, of states or of copies.
inline constexpr const char* kLexicographicMessage = "\nCreating a simple lexicographic partition with size %u\n\n";

// The line a partition, or a builder of one, ends with.
inline void printPartitionTime(const vesk::aux::Timer& timer) {
  std::cout << "\nTime for creating state partitions " << timer << "\n";
}

// Announces a partition for n threads with message (a format taking n),
// builds it and reports the time the building took.
template <class Build>
Partition timedPartition(const char* message, uint32_t n, Build&& build) {
  MESSAGE(message, n);
  vesk::aux::Timer timer;
  Partition partition = build();
  printPartitionTime(timer);
  return partition;
}

struct DistributionPolicyStatesLexicographic {
  template <class Model>
  static Partition makeDistribution(Model& model, const vesk::ulist::UList& transitions, uint32_t n) {
    return timedPartition(kLexicographicMessage, n, [&] {
      std::vector<SubCTMCDescription> phase;
      const vesk::idd::Idd reachable = model.getReachableStates();
      if (n <= 1) {
        phase.emplace_back(reachable, model.absorbingStates, transitions);
      } else {
        const uint32_t chunk = static_cast<uint32_t>(model.getStateIndex().getStateNr() / n);
        vesk::idd::Idd left = reachable;
        for (uint32_t k = 0; k + 1 < n; ++k) {
          kelvor::sidd::AbstractAmountOfStates_<unsigned long> take(chunk);
          const vesk::idd::Idd part = model.getStateIndex().abstract(left, take);
          left = vesk::idd::diff(left, part);
          phase.emplace_back(part, model.absorbingStates, transitions);
          phase.back().firstStateIndex = static_cast<uint64_t>(k) * chunk;
        }
        phase.emplace_back(left, model.absorbingStates, transitions);
        phase.back().firstStateIndex = static_cast<uint64_t>(n - 1) * chunk;
      }
      return Partition{std::move(phase)};
    });
  }
};

// One block per transition; no configuration uses it.
struct DistributionPolicyStatesSingleTransitions {
  template <class Model>
  static Partition makeDistribution(Model& model, const vesk::ulist::UList& transitions, uint32_t n) {
    return timedPartition("\nCreating a simple a partition with single transitions  %u\n\n", n, [&] {
      std::vector<SubCTMCDescription> phase;
      for (auto t = transitions.begin(); !t.atEnd(); ++t) {
        vesk::ulist::UList one;
        one.append(*t);
        phase.emplace_back(model.getReachableStates(), model.absorbingStates, one);
      }
      return Partition{std::move(phase)};
    });
  }
};

}  // namespace kelvor::ctmc
