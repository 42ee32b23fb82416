// CSL and CSRL formula files.
#include <list>

#include "analyser/csl/CSLFormula.h"
#include "analyser/csl/CSLParser.h"
#include "common/formula/ILFormula.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using Formula = kelvor::csl::CSLFormula<vesk::il::ILFormula>;
  const std::string& path = kelvor::fuzz::inputFile(data, size, ".csl");
  {
    // The inner block ends the life of formulas, and then of f, before collectFormulas runs, so
    // this function holds no formula any more when the collection starts.
    kelvor::fuzz::Functions f;
    std::list<Formula> formulas;
    kelvor::fuzz::run([&] { kelvor::csl::CSLParser(&f.parser).parseCSLFile(path, formulas); });
  }
  kelvor::fuzz::collectFormulas<Formula, vesk::il::ILFormula>();
  return 0;
}
