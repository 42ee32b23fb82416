// The reader of LTL and PLTLc formula files.
#pragma once

#include <list>
#include <string>

#include "analyser/ltl/LTLFormula.h"
#include "common/formula/ILFormula.h"

namespace vesk::functions {
class FunctionParser;
}
namespace vesk::formula {
class NetNames;
}

namespace kelvor::ltl_il {

// Function texts go through the function parser. The reader keeps
// process-wide state: one parse at a time. Syntax and scanner errors raise
// vesk::exc::ParseExc; any other failure while reading ends the run
// (status 1), among them names that are no places of the net names given.
class LTLParser {
 public:
  // names: what the formulas may name; nullptr takes any name.
  explicit LTLParser(vesk::functions::FunctionParser& parser, const vesk::formula::NetNames* names = nullptr)
      : parser_(parser), names_(names) {}

  // The formulas of the file in file order; 0 after success. A file that
  // cannot be opened raises.
  int parseLTLFile(const std::string& path, std::list<kelvor::ltl::LTLFormula<vesk::il::ILFormula>>& formulas);
  // The first formula of the text.
  kelvor::ltl::LTLFormula<vesk::il::ILFormula> parseLTLStr(const std::string& text);

 private:
  vesk::functions::FunctionParser& parser_;
  const vesk::formula::NetNames* names_;
};

}  // namespace kelvor::ltl_il
