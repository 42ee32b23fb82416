// CSL and CSRL formula files.
#include <list>

#include "analyser/csl/CSLParser.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelvor::fuzz::Functions f;
  const std::string& path = kelvor::fuzz::inputFile(data, size, ".csl");
  std::list<kelvor::csl::CSLFormula<vesk::il::ILFormula>> formulas;
  kelvor::fuzz::run([&] { kelvor::csl::CSLParser(&f.parser).parseCSLFile(path, formulas); });
  return 0;
}
