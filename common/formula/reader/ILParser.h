// The reader of interval state formulas from files and strings.
#pragma once

#include "common/formula/ILFormula.h"

namespace vesk::functions {
class FunctionParser;
}

namespace vesk::il {

// Function texts inside atoms go to the given parser, which it does not own.
// Syntax errors end the run (status 1); scanner errors raise ParseExc, and
// so do the other failures of a text (a function text the library rejects)
// with " (line: N)".
class ILParser {
 public:
  explicit ILParser(vesk::functions::FunctionParser& parser) : parser_(parser) {}

  ILFormula parseILFile(const char* path);
  ILFormula parseILStr(const char* text);
  // A formula that is part of another file, whose reader names the line:
  // syntax errors and refused atoms raise ParseExc instead of ending the
  // run, and no failure names a line of its own.
  ILFormula parseILPart(const char* text);

 private:
  vesk::functions::FunctionParser& parser_;
};

}  // namespace vesk::il
