// The parser of the function language over the generated scanner and grammar.
#pragma once

#include <string>

#include "common/functions/parser/FunctionParser.h"

namespace vesk::functions {

// The grammar's state is process-wide: one parse at a time in the process,
// and none from inside a builder call (that is reported as an error).
class BisonFunctionParser : public FunctionParser {
 public:
  explicit BisonFunctionParser(AbstractFunctionBuilder& builder) : FunctionParser(builder) {}
  void parse(const std::string& text) override;
};

}  // namespace vesk::functions
