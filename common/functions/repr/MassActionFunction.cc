/*
 * Evaluates a rate constant multiplied by factors that an argument object has worked out
 * beforehand. The function stores just the rate, while weights and factors sit in the argument,
 * which compute and setConstants reach through the checked cast in factorsOf. An argument fresh
 * from createFunctionArgument has no factors, so compute then returns the plain rate.
 */
#include "common/functions/repr/MassActionFunction.h"

#include <cmath>
#include <iostream>
#include <sstream>

#include "common/functions/FunctionExceptions.h"
#include "common/functions/repr/MassActionFunctionArgument.h"

namespace vesk::functions {

const MassActionFunctionArgument& MassActionFunction::factorsOf(const FunctionArgument* argument) {
  const auto* m = dynamic_cast<const MassActionFunctionArgument*>(argument);
  if (m == nullptr) throw vesk::exc::Exc(VESK_HERE, "a mass-action rate needs a mass-action argument");
  return *m;
}

double MassActionFunction::compute(FunctionArgument* argument, unsigned n) const {
  const MassActionFunctionArgument& a = factorsOf(argument);
  double r = rate_ * a.getCommonFactor();
  // The map iterates in ascending id, so the first id at or above n ends the product: rate 2 with
  // factors 3 for id 0 and 5 for id 4 gives 6 when n is 4.
  for (const auto& [id, factor] : a.getFactors()) {
    if (id >= n) break;
    r *= static_cast<double>(factor);
  }
  return r;
}

Function& MassActionFunction::operator/=(double x) {
  rate_ /= x;
  return *this;
}

Function& MassActionFunction::operator*=(double x) {
  rate_ *= x;
  return *this;
}

Function& MassActionFunction::operator-=(double) {
  throw ForbiddenOperationException(VESK_HERE, Symbol::MINUS, toString());
}

bool MassActionFunction::equals(const Function* other) const {
  const auto* m = dynamic_cast<const MassActionFunction*>(other);
  if (m == nullptr) return false;
  // The difference is relative to the other rate; a zero there is replaced by 1, which avoids
  // dividing by zero and compares absolutely.
  const double d = m->rate_ != 0 ? m->rate_ : 1.0;
  return std::fabs((rate_ - m->rate_) / d) < 2.220446049250313e-16;
}

void MassActionFunction::print() const { print(std::cout); }

// Applies no id bound, unlike compute: rate 2 with factors 3 and 5 becomes a new function of rate
// 30.
Function* MassActionFunction::setConstants(FunctionArgument* argument) const {
  const MassActionFunctionArgument& a = factorsOf(argument);
  double r = rate_ * a.getCommonFactor();
  for (const auto& entry : a.getFactors()) r *= static_cast<double>(entry.second);
  return new MassActionFunction(r);
}

FunctionArgument* MassActionFunction::createFunctionArgument() const { return new MassActionFunctionArgument(); }

void MassActionFunction::print(std::ostream& out) const { out << "MassAction(" << rate_ << ")\n"; }

std::string MassActionFunction::toString() const {
  std::ostringstream out;
  print(out);
  return out.str();
}

std::string MassActionFunction::getVarName() const { throw NoVariableException(VESK_HERE, toString()); }

double MassActionFunction::getValue() const { throw NoValueException(VESK_HERE, toString()); }

}  // namespace vesk::functions
