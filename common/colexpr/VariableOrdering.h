// The order in which the guard engines enumerate a transition's variables:
// variables that the guards compare with each other stand together, the
// others follow in name order.
#pragma once

#include <string>
#include <vector>

#include "common/colexpr/Environment.h"
#include "common/colexpr/TreeWalks.h"

namespace vesk::colexpr {

class variable_ordering {
 public:
  // Replaces the content of `variables` by the ordered names, each once; a
  // variable compared with another in a guard enters even when not given.
  // A failure leaves `variables` untouched.
  variable_ordering(const std::vector<misc::colexpr_expression>& guards, const environment& env,
                    std::vector<std::string>& variables);
};

}  // namespace vesk::colexpr
