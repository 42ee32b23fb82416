// Choices of the option function-parser: how rate-function texts are parsed.
#pragma once

#include <string>

#include "analyser/options/ChoiceElement.h"

namespace vesk::functions {
class AbstractFunctionBuilder;
class FunctionParser;
}  // namespace vesk::functions

namespace kelvor::options {

class FunctionParserGen : public ChoiceElement {
 public:
  using ChoiceElement::ChoiceElement;

  // A new parser that drives the builder; the caller owns it, and the
  // builder must outlive it.
  virtual vesk::functions::FunctionParser* getParser(vesk::functions::AbstractFunctionBuilder& builder) = 0;
};

// The rate-function parser of the function library.
class BisonParserGen : public FunctionParserGen {
 public:
  using FunctionParserGen::FunctionParserGen;

  std::string getDesc() const override { return "Bison parser for functions"; }
  vesk::functions::FunctionParser* getParser(vesk::functions::AbstractFunctionBuilder& builder) override;
};

}  // namespace kelvor::options
