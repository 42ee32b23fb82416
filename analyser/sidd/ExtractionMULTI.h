#pragma once

#include <cstdint>
#include <map>

#include "common/idd/Idd.h"

namespace kelvor::sidd {

// The process-wide settings of multi-level extraction: copyCount copies of
// the indexed states, copy c holding the entries c * statesPerCopy to
// (c + 1) * statesPerCopy - 1 of the analysis vectors.
class ExtractionMULTI {
 public:
  static ExtractionMULTI& getInstance();

  // Back to one copy without threshold; every solver run ends with it.
  void reset();

  // The lower reward level; the traversal does not read it.
  uint32_t boundCopy = 0;
  uint32_t copyCount = 1;
  uint64_t statesPerCopy = 0;
  // Transitions numbered at or above it lead into the next copy.
  uint32_t transitionThreshold = 0xFFFFFFFF;
  // Set once the reward model has stored the threshold.
  bool thresholdSet = false;
  // The reward-level model's first reward transition, entered under itself.
  std::map<unsigned, unsigned> rewardTransitions;
  // Operands of the reward-bounded until being checked; destroyed left
  // first.
  vesk::idd::Idd untilRightStates;
  vesk::idd::Idd untilLeftStates;

 private:
  ExtractionMULTI() = default;
};

}  // namespace kelvor::sidd
