/*
 * Turns token counts into binomial factors as they are set, which needs the weight of a place to
 * be added before its count.
 */
#include "common/functions/repr/MassActionFunctionArgument.h"

#include "common/functions/repr/BinominalCoefficient.h"

namespace vesk::functions {

FunctionArgument* MassActionFunctionArgument::clone() const {
  auto* a = new MassActionFunctionArgument();
  a->commonFactor_ = commonFactor_;
  a->factors_ = factors_;
  a->weights_ = weights_;
  return a;
}

void MassActionFunctionArgument::set(unsigned value, unsigned id) {
  const auto w = weights_.find(id);
  // A place without a weight gets no factor and so leaves the product alone.
  if (w == weights_.end()) return;
  factors_[id] = binominal_coefficient(value, w->second);
}

void MassActionFunctionArgument::clear() {
  factors_.clear();
  weights_.clear();
}

}  // namespace vesk::functions
