// The argument of cache building for general rate expressions: it binds
// only the places at and below the cache level, so that partial evaluation
// leaves the places above free for the replay to fill from its own path.
#pragma once

#include <cstdint>

#include "common/functions/FunctionArgument.h"

namespace kelvor::sidd {

class LowerLevelArgument
    : public vesk::functions::Cloneable<vesk::functions::VectorBasedFunctionArgument, LowerLevelArgument> {
 public:
  explicit LowerLevelArgument(uint32_t cacheLevel) : cacheLevel_(cacheLevel) {}

  // Variable ids are levels; a place above the cache level stays a variable.
  bool hasVariableValue(unsigned id) const override { return id >= cacheLevel_; }
  uint32_t cacheLevel() const { return cacheLevel_; }

 private:
  uint32_t cacheLevel_;
};

}  // namespace kelvor::sidd
