// LTL and PLTLc formula files.
#include <list>

#include "analyser/ltl/LTLParser.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelvor::fuzz::Functions f;
  const std::string& path = kelvor::fuzz::inputFile(data, size, ".ltl");
  std::list<kelvor::ltl::LTLFormula<vesk::il::ILFormula>> formulas;
  kelvor::fuzz::run([&] { kelvor::ltl_il::LTLParser(f.parser).parseLTLFile(path, formulas); });
  return 0;
}
