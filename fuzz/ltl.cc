// LTL and PLTLc formula files.
#include <list>

#include "analyser/ltl/LTLFormula.h"
#include "analyser/ltl/LTLParser.h"
#include "common/formula/ILFormula.h"
#include "common/formula/reader/FormulaNames.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using Formula = kelvor::ltl::LTLFormula<vesk::il::ILFormula>;
  const std::string& path = kelvor::fuzz::inputFile(data, size, ".ltl");
  {
    // Leaving the block destroys formulas and then f, so the second pass starts with an empty list
    // and a registry of its own.
    kelvor::fuzz::Functions f;
    std::list<Formula> formulas;
    kelvor::fuzz::run([&] { kelvor::ltl_il::LTLParser(f.parser).parseLTLFile(path, formulas); });
  }
  // Read again for a net, whose places the formulas must name.
  {
    const vesk::formula::NetNames names({"p0", "p1", "q"}, {"t0", "t1"});
    kelvor::fuzz::Functions f;
    std::list<Formula> formulas;
    kelvor::fuzz::run([&] { kelvor::ltl_il::LTLParser(f.parser, &names).parseLTLFile(path, formulas); });
  }
  // One call serves both passes and comes after both lists are gone; its types are the LTL
  // formulas and the interval formulas inside them.
  kelvor::fuzz::collectFormulas<Formula, vesk::il::ILFormula>();
  return 0;
}
