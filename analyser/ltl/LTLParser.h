// The reader of LTL and PLTLc formula files.
#pragma once

#include <list>
#include <string>

#include "analyser/ltl/LTLFormula.h"
#include "common/formula/ILFormula.h"

namespace vesk::functions {
class FunctionParser;
}

namespace kelvor::ltl_il {

// Function texts go through the function parser. The reader keeps
// process-wide state: one parse at a time. Syntax and scanner errors raise
// vesk::exc::ParseExc; any other failure while reading ends the run
// (status 1).
class LTLParser {
 public:
  explicit LTLParser(vesk::functions::FunctionParser& parser) : parser_(parser) {}

  // The formulas of the file in file order; 0 after success. A file that
  // cannot be opened raises.
  int parseLTLFile(const std::string& path, std::list<kelvor::ltl::LTLFormula<vesk::il::ILFormula>>& formulas);
  // The first formula of the text.
  kelvor::ltl::LTLFormula<vesk::il::ILFormula> parseLTLStr(const std::string& text);

 private:
  vesk::functions::FunctionParser& parser_;
};

}  // namespace kelvor::ltl_il
