// The rewrite rules of the boolean logic's simplifier.
#pragma once

#include "common/formula/BLFormula.h"
#include "common/formula/CachingBinaryTrRule.h"

namespace vesk::bl {

class AndRule : public vesk::formula::CachingBinaryTrRule<BLFormula> {
 public:
  bool tryToApply(const BLFormula& node, const BLFormula& a, const BLFormula& b) override;
};

class OrRule : public vesk::formula::CachingBinaryTrRule<BLFormula> {
 public:
  bool tryToApply(const BLFormula& node, const BLFormula& a, const BLFormula& b) override;
};

}  // namespace vesk::bl
