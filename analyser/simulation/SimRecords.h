// The read-only records every simulation worker works on: one per place and
// one per transition, built once on the driver's thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "analyser/net/ptnet/PTNetFwd.h"
#include "common/functions/Function.h"
#include "common/functions/eval/SimulatorFunctionEvaluator.h"

namespace kelvor::simulation {

// Passes when lower <= tokens < upper; upper is 4294967295 without an
// inhibitor arc.
struct PrePlace {
  uint32_t place = 0;
  uint32_t lower = 0;
  uint32_t upper = 4294967295u;
};

// Firing sets the count to change when reset, else adds change.
struct FiringEffect {
  uint32_t place = 0;
  int32_t change = 0;
  bool reset = false;
};

struct PlaceChange {
  uint32_t transition = 0;
  int32_t change = 0;
  bool reset = false;
};

struct SimPlace {
  const kelvor::ptnet::Place* place = nullptr;
  uint32_t index = 0;
  // One entry per firing effect on this place, in transition index order.
  std::vector<PlaceChange> changedBy;
};

struct SimTrans {
  const kelvor::ptnet::Trans* transition = nullptr;
  uint32_t index = 0;
  // False when some pre-place has a non-zero ordinary arc weight.
  bool nonConsuming = true;
  // Of firing kind immediate.
  bool immediate = false;
  // The rate, weight, delay or firing time, by the transition's kind.
  std::shared_ptr<vesk::functions::Function> rateFunction;
  std::shared_ptr<vesk::functions::SimulatorFunctionEvaluator<double>> rateEvaluator;
  std::vector<PrePlace> enablingIntervals;
  std::vector<FiringEffect> firingEffects;
  // Ascending; always holds the transition itself.
  std::vector<uint32_t> dependants;
};

}  // namespace kelvor::simulation
