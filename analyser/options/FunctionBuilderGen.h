// Choices of the option function-representation: how parsed functions are
// built.
#pragma once

#include <string>

#include "analyser/options/ChoiceElement.h"

namespace vesk::functions {
class AbstractFunctionBuilder;
class FunctionRegistry;
}  // namespace vesk::functions

namespace kelvor::options {

class FunctionBuilderGen : public ChoiceElement {
 public:
  using ChoiceElement::ChoiceElement;

  // A new builder over the registry, in its initial state; the caller owns
  // it.
  virtual vesk::functions::AbstractFunctionBuilder* getBuilder(vesk::functions::FunctionRegistry& registry) = 0;
};

// The builder of the simulation function representation.
class SIMFunctionBuilderGen : public FunctionBuilderGen {
 public:
  using FunctionBuilderGen::FunctionBuilderGen;

  std::string getDesc() const override { return "Builder for simulation function representation"; }
  vesk::functions::AbstractFunctionBuilder* getBuilder(vesk::functions::FunctionRegistry& registry) override;
};

}  // namespace kelvor::options
