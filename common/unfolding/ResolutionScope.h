// Sets the environment's constant resolution for one evaluation and gives
// it back its former value however the evaluation ends.
#pragma once

#include "common/colexpr/Environment.h"

namespace vesk::unfolding {

class ResolutionScope {
 public:
  ResolutionScope(colexpr::environment& env, bool resolve) : env_(env), before_(env.resolveConstants) {
    env.resolveConstants = resolve;
  }
  ~ResolutionScope() { env_.resolveConstants = before_; }
  ResolutionScope(const ResolutionScope&) = delete;
  ResolutionScope& operator=(const ResolutionScope&) = delete;

 private:
  colexpr::environment& env_;
  bool before_;
};

}  // namespace vesk::unfolding
