// The argument of a mass-action rate: per input place its arc weight and the
// binomial factor of its token count over that weight.
#pragma once

#include <cstdint>
#include <map>

#include "common/functions/FunctionArgument.h"

namespace vesk::functions {

class MassActionFunctionArgument : public FunctionArgument {
 public:
  MassActionFunctionArgument() = default;

  FunctionArgument* clone() const override;
  // The arc weight of place id.
  void add(unsigned value, unsigned id) override { weights_[id] = value; }
  void init() override {}
  // The token count of place id: its factor becomes count over weight.
  void set(unsigned value, unsigned id) override;
  unsigned get(unsigned) const override { return 1; }
  void clear() override;
  unsigned translate(std::string) const override { return 4294967295u; }
  void print(std::ostream&) const override {}
  bool hasVariableValue(unsigned) const override { return false; }

  double getCommonFactor() const { return commonFactor_; }
  const std::map<unsigned, uint64_t>& getFactors() const { return factors_; }
  const std::map<unsigned, unsigned>& getWeights() const { return weights_; }

 private:
  double commonFactor_ = 1.0;
  std::map<unsigned, uint64_t> factors_;
  std::map<unsigned, unsigned> weights_;
};

}  // namespace vesk::functions
