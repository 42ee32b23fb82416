// The reader of interval state formulas from files and strings.
#pragma once

#include "common/formula/ILFormula.h"

namespace vesk::functions {
class FunctionParser;
}

namespace vesk::il {

// Function texts inside atoms go to the given parser, which it does not own.
// Syntax errors end the run (status 1); scanner errors raise ParseExc.
class ILParser {
 public:
  explicit ILParser(vesk::functions::FunctionParser& parser) : parser_(parser) {}

  ILFormula parseILFile(const char* path);
  ILFormula parseILStr(const char* text);

 private:
  vesk::functions::FunctionParser& parser_;
};

}  // namespace vesk::il
