// The rewrite rules of the interval logic's simplifier.
#pragma once

#include "common/formula/CachingBinaryTrRule.h"
#include "common/formula/ILFormula.h"

namespace vesk::il {

class AndRule : public vesk::formula::CachingBinaryTrRule<ILFormula> {
 public:
  bool tryToApply(const ILFormula& node, const ILFormula& a, const ILFormula& b) override;
};

class OrRule : public vesk::formula::CachingBinaryTrRule<ILFormula> {
 public:
  bool tryToApply(const ILFormula& node, const ILFormula& a, const ILFormula& b) override;
};

}  // namespace vesk::il
