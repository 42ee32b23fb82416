/*
 * Runs a function's compute on an argument and hands the resulting double to convertResult, whose
 * specialization for T decides how it becomes an int, an unsigned or stays a double.
 */
#include "common/functions/eval/Evaluator.h"

#include <memory>

#include "common/functions/repr/Truncation.h"

namespace vesk::functions {

template <>
int convertResult<int>(double v) {
  return truncateToInt32(v);
}

template <>
unsigned convertResult<unsigned>(double v) {
  return truncateToLow32(v);
}

template <>
double convertResult<double>(double v) {
  return v;
}

template <class T>
T Evaluator<T>::operator()() const {
  // The unique_ptr owns the argument, so it is freed even when compute or the conversion throws.
  std::unique_ptr<FunctionArgument> fresh(function->createFunctionArgument());
  return convertResult<T>(function->compute(fresh.get(), 0));
}

template <class T>
T Evaluator<T>::operator()(const FunctionArgument& argument) const {
  // compute only reads its argument.
  return convertResult<T>(function->compute(const_cast<FunctionArgument*>(&argument), 0));
}

template class Evaluator<int>;
template class Evaluator<unsigned>;
template class Evaluator<double>;

}  // namespace vesk::functions
