// Expands a count into a sum over its accepted combinations: each summand
// is the condition with the count variables replaced by place names.
#pragma once

#include <memory>

#include "common/functions/repr/PatternMatcher.h"
#include "common/functions/repr/RFDAGS.h"
#include "common/functions/repr/VarNameReplacer.h"

namespace vesk::functions {

class countToSum {
 public:
  countToSum(const RFDAGS& count, std::shared_ptr<patternMatcher> filter)
      : replacer_(std::move(filter)), count_(&count), sum_(Symbol::SUM) {}

  // The COUNTEXPANSION holder of the SUM, one summand per combination.
  RFDAGS operator()();
  void process(unsigned k);

 private:
  varNameReplacer replacer_;
  const RFDAGS* count_;
  RFDAGS sum_;
};

}  // namespace vesk::functions
