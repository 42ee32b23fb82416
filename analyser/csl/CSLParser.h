// The reader of CSL and CSRL formula files.
#pragma once

#include <list>
#include <string>

#include "analyser/csl/CSLFormula.h"
#include "common/formula/ILFormula.h"

namespace vesk::functions {
class FunctionParser;
}

namespace kelvor::csl {

// Bounds, values and atom texts go through the function parser, which the
// reader does not own. The reader keeps process-wide state: one parse at a
// time. Syntax and scanner errors raise vesk::exc::ParseExc; any other
// failure while reading ends the run (status 1).
class CSLParser {
 public:
  explicit CSLParser(vesk::functions::FunctionParser* parser) : parser_(parser) {}
  virtual ~CSLParser() = default;

  // The formulas of the file in file order; 0 after success.
  virtual int parseCSLFile(std::string path, std::list<CSLFormula<vesk::il::ILFormula>>& formulas);
  // The first formula of the text.
  virtual CSLFormula<vesk::il::ILFormula> parseCSLStr(const std::string& text);

 private:
  vesk::functions::FunctionParser* parser_;
};

}  // namespace kelvor::csl
