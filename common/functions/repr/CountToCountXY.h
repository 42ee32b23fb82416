// Rewrites a grid count (two variables over two aligned place ranges, a
// condition comparing each with one place) to one CountXY node.
#pragma once

#include <memory>
#include <set>

#include "common/functions/repr/PatternMatcher.h"
#include "common/functions/repr/RFDAGS.h"
#include "common/functions/repr/VarNameReplacer.h"

namespace vesk::functions {

class varIdSetter;

class countToCountXY {
 public:
  countToCountXY(const RFDAGS& count, std::shared_ptr<patternMatcher> filter, const varIdSetter& binding)
      : count_(&count), replacer_(std::move(filter)), binding_(&binding) {}

  bool isApplicable() { return checkNrVar() && checkBooleanExpression() && checkVariableRange(); }
  // Exactly two count variables.
  bool checkNrVar() const;
  // The condition is an AND of exactly two EQ.
  bool checkBooleanExpression() const;
  // Finds x and y and the two id ranges; false when they are not gapless.
  bool checkVariableRange();
  void process(unsigned k);
  // The COUNTEXPANSION holder of the CountXY node; valid after a successful
  // checkVariableRange().
  RFDAGS operator()() const;

 private:
  static constexpr unsigned NONE = 4294967295u;

  const RFDAGS* count_;
  varNameReplacer replacer_;
  const varIdSetter* binding_;
  unsigned x_ = NONE;
  unsigned y_ = NONE;
  unsigned distance_ = NONE;
  std::set<unsigned> firstIds_;
  std::set<unsigned> secondIds_;
};

}  // namespace vesk::functions
