#include "analyser/ltl/LTLParser.h"

#include <cstdio>

#include "analyser/ltl/LTLReaderState.h"
#include "common/auxi/ScannerInput.h"
#include "common/exc/Exc.h"
#include "common/exc/Messages.h"

namespace kelvor::ltl_il {

using Formula = kelvor::ltl::LTLFormula<vesk::il::ILFormula>;

int LTLParser::parseLTLFile(const std::string& path, std::list<Formula>& formulas) {
  ltl_il_impl::externParser = &parser_;
  FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) throw vesk::exc::Exc(VESK_HERE, "Could not open the file " + path);
  vesk::aux::ScannerInput input(file, ltl_il_impl::endFile);
  formulas.clear();
  ltl_il_impl::parsedFormulas = &formulas;
  ltl_il_impl::beginParse();
  ltl_il_impl::beginFile(file);
  try {
    return ltl_il_parse();
  } catch (const vesk::exc::InterruptExc&) {
    throw;  // Ctrl-C and the time limit end the run, not the file
  } catch (const vesk::exc::TimeoutExc&) {
    throw;
  } catch (const vesk::exc::Exc& e) {
    MESSAGE("Error when parsing LTL File: %s at line %d reason:\n%s", path.c_str(), ltl_il_LineNr, e.getMsg().c_str());
    ERROR("%s", "");
  }
}

Formula LTLParser::parseLTLStr(const std::string& text) {
  ltl_il_impl::externParser = &parser_;
  std::list<Formula> formulas;
  ltl_il_impl::parsedFormulas = &formulas;
  ltl_il_impl::beginParse();
  ltl_il_impl::prepareStringParse(text.c_str());
  try {
    ltl_il_parse();
  } catch (const vesk::exc::InterruptExc&) {
    ltl_il_impl::finishStringParse();
    throw;
  } catch (const vesk::exc::TimeoutExc&) {
    ltl_il_impl::finishStringParse();
    throw;
  } catch (const vesk::exc::Exc& e) {
    MESSAGE("Error when parsing LTL string: %s reason:\n%s", text.c_str(), e.getMsg().c_str());
    ERROR("%s", "");
  } catch (...) {
    ltl_il_impl::finishStringParse();
    throw;
  }
  ltl_il_impl::finishStringParse();
  return formulas.front();
}

}  // namespace kelvor::ltl_il
