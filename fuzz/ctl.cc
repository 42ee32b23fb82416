// CTL files (--ctl-file): the interval reader of the default variant and the
// boolean one of the zero-suppressed variant read every input.
#include <list>

#include "analyser/ctl/CTLFormula.h"
#include "analyser/ctl/reader/CTLBLParser.h"
#include "analyser/ctl/reader/CTLParser.h"
#include "common/formula/BLFormula.h"
#include "common/formula/ILFormula.h"
#include "common/formula/reader/FormulaNames.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = kelvor::fuzz::inputFile(data, size, ".ctl");
  {
    kelvor::fuzz::Functions f;
    std::list<kelvor::ctl_il::CTLParser::Formula> formulas;
    kelvor::fuzz::run([&] { kelvor::ctl_il::CTLParser(&f.parser).parseCTLFile(path.c_str(), formulas); });
  }
  // Read again for a net, whose names the formulas must use.
  const vesk::formula::NetNames names({"p0", "p1", "q"}, {"t0", "t1"});
  {
    kelvor::fuzz::Functions f;
    std::list<kelvor::ctl_il::CTLParser::Formula> formulas;
    kelvor::fuzz::run([&] { kelvor::ctl_il::CTLParser(&f.parser).parseCTLFile(path.c_str(), formulas, &names); });
  }
  for (const vesk::formula::NetNames* net : {static_cast<const vesk::formula::NetNames*>(nullptr), &names}) {
    std::list<kelvor::ctl_bl::Formula> formulas;
    kelvor::fuzz::run([&] { kelvor::ctl_bl::parseCTLFile(path.c_str(), formulas, net); });
  }
  kelvor::fuzz::collectFormulas<kelvor::ctl::CTLFormula<vesk::il::ILFormula>,
                                kelvor::ctl::CTLFormula<vesk::bl::BLFormula>, vesk::il::ILFormula,
                                vesk::bl::BLFormula>();
  return 0;
}
