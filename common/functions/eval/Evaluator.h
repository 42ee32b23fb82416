// Evaluates one function and converts the value: to an integer for colour
// generators (int) and interval formulas (unsigned); the diagram abstraction
// compares the values themselves (double), so fractions are not cut off.
#pragma once

#include "common/functions/Function.h"
#include "common/functions/FunctionArgument.h"

namespace vesk::functions {

// int: toward zero. unsigned: toward zero to 64 bits, then the low 32 bits
// (-1.5 gives 4294967295). DomainErrorException when the value (NaN, or too
// large) has no such integer form.
template <class T>
T convertResult(double v);
template <>
int convertResult<int>(double v);
template <>
unsigned convertResult<unsigned>(double v);
template <>
double convertResult<double>(double v);

template <class T>
class Evaluator {
 public:
  explicit Evaluator(const Function* function) : function(function) {}
  virtual ~Evaluator() = default;

  // On a fresh argument of the function: for functions without variables.
  virtual T operator()() const;
  virtual T operator()(const FunctionArgument& argument) const;

 private:
  const Function* function;
};

extern template class Evaluator<int>;
extern template class Evaluator<unsigned>;
extern template class Evaluator<double>;

}  // namespace vesk::functions
