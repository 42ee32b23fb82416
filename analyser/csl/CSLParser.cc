#include "analyser/csl/CSLParser.h"

#include <cstdio>

#include "analyser/csl/CSLReaderState.h"
#include "common/auxi/ScannerInput.h"
#include "common/exc/Exc.h"
#include "common/exc/Messages.h"

namespace kelvor::csl {

using Formula = CSLFormula<vesk::il::ILFormula>;

int CSLParser::parseCSLFile(std::string path, std::list<Formula>& formulas) {
  csl_il_impl::externParser = parser_;
  FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) throw vesk::exc::Exc(VESK_HERE, "Could not open the file " + path);
  vesk::aux::ScannerInput input(file, csl_il_impl::endFile);
  formulas.clear();
  csl_il_impl::parsedFormulas = &formulas;
  csl_il_impl::beginParse();
  csl_il_impl::beginFile(file);
  try {
    return csl_il_parse();
  } catch (const vesk::exc::InterruptExc&) {
    throw;  // Ctrl-C and the time limit end the run, not the file
  } catch (const vesk::exc::TimeoutExc&) {
    throw;
  } catch (const vesk::exc::Exc& e) {
    MESSAGE("Error when parsing CSL File: %s at line %d reason:\n%s", path.c_str(), csl_il_LineNr, e.getMsg().c_str());
    ERROR("%s", "");
  }
}

Formula CSLParser::parseCSLStr(const std::string& text) {
  csl_il_impl::externParser = parser_;
  std::list<Formula> formulas;
  csl_il_impl::parsedFormulas = &formulas;
  csl_il_impl::beginParse();
  csl_il_impl::prepareStringParse(text.c_str());
  try {
    csl_il_parse();
  } catch (const vesk::exc::InterruptExc&) {
    csl_il_impl::finishStringParse();
    throw;
  } catch (const vesk::exc::TimeoutExc&) {
    csl_il_impl::finishStringParse();
    throw;
  } catch (const vesk::exc::Exc& e) {
    MESSAGE("Error when parsing CSL string: %s reason:\n%s", text.c_str(), e.getMsg().c_str());
    ERROR("%s", "");
  } catch (...) {
    csl_il_impl::finishStringParse();
    throw;
  }
  csl_il_impl::finishStringParse();
  return formulas.front();
}

}  // namespace kelvor::csl
