// The parser interface and the entry point that turns a function text into
// a Function.
#pragma once

#include <string>

#include "common/functions/Function.h"

namespace vesk::functions {

class AbstractFunctionBuilder;

class FunctionParser {
 public:
  explicit FunctionParser(AbstractFunctionBuilder& builder) : builder_(builder) {}
  FunctionParser(const FunctionParser&) = delete;
  FunctionParser& operator=(const FunctionParser&) = delete;
  // Parses text; the function it built is then getFunction(), to be taken
  // over by the caller. Failures are exceptions; a failed parse leaves the
  // previous result in place.
  virtual void parse(const std::string& text) = 0;
  virtual ~FunctionParser();

  AbstractFunctionBuilder& getBuilder() const { return builder_; }
  Function* getFunction() const { return function_; }
  // The builder's last symbol after the last parse (-2: no operation).
  int getSymbol() const { return symbol_; }

 protected:
  AbstractFunctionBuilder& builder_;
  Function* function_ = nullptr;
  int symbol_ = -2;
};

// Parses text with the parser; the caller owns the result.
Function* parseFunctionString(FunctionParser& parser, const std::string& text);

// What a name that function texts read as a word of their own stands for
// there ("the name of a function", "a number in function texts"), or null
// for a name that they read as a name. Not while a text is parsed.
const char* reservedWordRole(const std::string& name);
// Whether function texts read the name as a name wherever it stands (d, for
// one, is also the derivative). Not while a text is parsed.
bool readsAsName(const std::string& name);
// Both of one scan of the name.
struct NameReading {
  const char* reservedRole;
  bool readsAsName;
};
NameReading nameReading(const std::string& name);

}  // namespace vesk::functions
