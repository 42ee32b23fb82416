// The argument records that carry a run's vectors to the jobs.
#pragma once

#include <cstdint>

#include "analyser/mult/ProbVector.h"
#include "analyser/mult/WeightGenerator.h"

namespace kelvor::ctmc {

template <class V, class Model>
struct basic_arg {
  V* x = nullptr;
  V* y = nullptr;
  V* b = nullptr;
  V* diag = nullptr;
  Model* model = nullptr;
  bool converged = false;
};

// One gathering range [first, end); 64-bit so that long vectors work.
template <class V, class Model>
struct gather_arg : basic_arg<V, Model> {
  V* target = nullptr;
  kelvor::mult::WeightGenerator* generator = nullptr;
  uint32_t step = 1;
  uint64_t first = 0;
  uint64_t end = 0;
  // x = (1 - relaxation) * old + relaxation * new in the Jacobi steady-state step.
  double relaxation = 1;
  // The vanishing-state elimination's progress over the range: what the
  // last step moved and the accumulated total, both as absolute sums.
  double moved = 0;
  double mass = 0;
  // For the stop rule, by the steps that solve a system: the largest
  // relative change of the range's entries (over all of them when measure
  // is set; measured tells whether it is), and, when changes is given,
  // each entry's change written there.
  bool measure = false;
  bool measured = false;
  double largest = 0;
  float* changes = nullptr;
};

}  // namespace kelvor::ctmc
