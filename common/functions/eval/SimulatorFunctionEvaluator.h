// The evaluator of every rate, weight, delay, schedule and reward in
// simulation. Beyond direct evaluation it knows place names, model time,
// derivatives along a trace and scheduled firing; it raises on division by
// zero and domain errors and compares with a relative tolerance.
#pragma once

#include <map>
#include <string>

#include "common/functions/FunctionArgument.h"
#include "common/functions/eval/EvaluatorBase.h"
#include "common/functions/repr/SimulatorFunction.h"

namespace vesk::functions {

template <class Value>
class SimulatorFunctionEvaluator;

template <>
class SimulatorFunctionEvaluator<double>
    : public EvaluatorBase<SimulatorFunctionEvaluator<double>, double, FunctionArgument, SimulatorFunction, true> {
 public:
  // The function is not owned; placeIds maps every place name of the net to
  // its variable id.
  SimulatorFunctionEvaluator(const SimulatorFunction* function, std::map<std::string, unsigned> placeIds)
      : EvaluatorBase(function), placeIds(std::move(placeIds)) {}

  // The value of the function on the argument.
  double operator()(const FunctionArgument* a) const { return compute_(function->getRoot(), a); }

  // The absolute time of the next firing, or a value <= 0 for none.
  double op_SCHEDULED(const RFDAGS& node, const FunctionArgument* a) const;
  // By the grid move a binding put in, else by the composed place name.
  double op_LOOKUP(const RFDAGS& node, const FunctionArgument* a) const;
  // The remaining hooks need an ExtendedFunctionArgument.
  double op_TIME(const RFDAGS& node, const FunctionArgument* a) const;
  double op_DERIVATIVE(const RFDAGS& node, const FunctionArgument* a) const;
  double op_DERIVATIVE2(const RFDAGS& node, const FunctionArgument* a) const;

 private:
  const ExtendedFunctionArgument& extended(const RFDAGS& node, const FunctionArgument* a) const;

  std::map<std::string, unsigned> placeIds;
};

extern template class EvaluatorBase<SimulatorFunctionEvaluator<double>, double, FunctionArgument, SimulatorFunction,
                                    true>;

}  // namespace vesk::functions
