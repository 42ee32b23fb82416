// A mass-action rate: the rate constant times, per input place, the binomial
// coefficient of its token count over the arc weight. The factors live in
// the argument (MassActionFunctionArgument).
#pragma once

#include "common/functions/Function.h"

namespace vesk::functions {

class MassActionFunctionArgument;

class MassActionFunction : public FunctionImpl<MassActionFunction> {
 public:
  explicit MassActionFunction(double rate) : rate_(rate) {}

  // The rate times the factors of the places with id below n, in id order.
  double compute(FunctionArgument* argument, unsigned n) const override;
  unsigned size() const override { return 1; }
  bool operator==(const Function* other) const override { return equals(other); }
  Function& operator/=(double x) override;
  Function& operator*=(double x) override;
  // ForbiddenOperationException: a difference is no mass-action rate.
  Function& operator-=(double x) override;
  Function& operator*=(const Function&) override { return *this; }
  Function& operator/=(const Function&) override { return *this; }
  Function& operator+=(const Function&) override { return *this; }
  Function& operator-=(const Function&) override { return *this; }
  // Rates equal within a relative tolerance of 2^-52.
  bool equals(const Function* other) const override;
  bool less(const Function*) const override { return false; }
  void print() const override;
  // The rate with all of the argument's factors multiplied in.
  Function* setConstants(FunctionArgument* argument) const override;
  FunctionArgument* createFunctionArgument() const override;
  void getVariables(std::set<std::string>&) const override {}
  void setVariableIds(const std::map<std::string, unsigned>&, convertOptions) override {}
  void substituteFunctions(const FunctionRegistry&) override {}
  void processRegularExpressions(const std::vector<std::string>&) override {}
  void print(std::ostream& out) const override;
  std::string toString() const override;
  bool isValue() const override { return false; }
  bool isVariable() const override { return false; }
  // Neither a value nor a variable: NoVariableException and NoValueException.
  std::string getVarName() const override;
  double getValue() const override;
  Symbol::TType getType() const override { return Symbol::MASSACTION; }
  bool considersVarId(unsigned) override { return false; }
  unsigned maximalVarId() const override { return 4294967295u; }

  double getRate() const { return rate_; }

 private:
  static const MassActionFunctionArgument& factorsOf(const FunctionArgument* argument);

  double rate_;
};

}  // namespace vesk::functions
