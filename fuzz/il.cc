// Interval state formulas.
#include "common/formula/ILFormula.h"
#include "common/formula/reader/ILParser.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelvor::fuzz::Functions f;
  const std::string& path = kelvor::fuzz::inputFile(data, size, ".il");
  // The result is dropped inside the lambda, so this function holds no formula of its own by the
  // time collectFormulas runs.
  kelvor::fuzz::run([&] { (void)vesk::il::ILParser(f.parser).parseILFile(path.c_str()); });
  kelvor::fuzz::collectFormulas<vesk::il::ILFormula>();
  return 0;
}
