// The reader of CTL files and strings over interval atoms.
#pragma once

#include <list>
#include <string>

#include "analyser/ctl/CTLFormula.h"
#include "common/formula/ILFormula.h"

namespace vesk::functions {
class FunctionParser;
}
namespace vesk::formula {
class NetNames;
}

namespace kelvor::ctl_il {

// Function texts go to the given parser, which it does not own. Failures:
// vesk::exc::Exc for a file that cannot be opened, the text (std::string)
// "CTL parse error in line ..." for a syntax error or a refused value,
// vesk::exc::ParseExc for scanner errors, and for the other failures of a
// text (a function text the library rejects, names that are no places or
// transitions of the net names given) with " (line: N)". A failed parse
// leaves the list empty.
class CTLParser {
 public:
  using Formula = kelvor::ctl::CTLFormula<vesk::il::ILFormula>;

  explicit CTLParser(vesk::functions::FunctionParser* parser) : parser_(parser) {}

  // names: what the formulas of the file may name; nullptr takes any name.
  int parseCTLFile(const char* path, std::list<Formula>& formulas, const vesk::formula::NetNames* names = nullptr);
  // The first formula of the text.
  Formula parseCTLStr(const std::string& text);
  void parseManyCTLStr(const std::string& text, std::list<Formula>& formulas);

 private:
  vesk::functions::FunctionParser* parser_;
};

}  // namespace kelvor::ctl_il
