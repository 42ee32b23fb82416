// What the simulative analyses keep per visited marking, and the store over
// it that their observers read.
#pragma once

#include <memory>

#include "analyser/simulation/StateSpace.h"
#include "common/functions/FunctionArgument.h"

namespace kelvor::simulation::analysis {

struct Node {
  bool stored = false;
  // 1 when the cumulative analysis stored it: the node then reports value.
  int kind = 0;
  double prob = 0;
  double value = 0;
  double valueNext = 0;
  double probNext = 0;
  std::shared_ptr<vesk::functions::FunctionArgument> marking;

  double reported() const { return kind == 1 ? value : prob; }
};

using Store = kelvor::statespace::StateSpace<Node>;

}  // namespace kelvor::simulation::analysis
