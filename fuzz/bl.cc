// Boolean state formulas.
#include "common/formula/BLFormula.h"
#include "common/formula/reader/BLParser.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = kelvor::fuzz::inputFile(data, size, ".bl");
  kelvor::fuzz::run([&] { (void)vesk::bl::parseBLFile(path.c_str()); });
  // Comes after run, when the discarded parse result no longer holds its nodes and they can be
  // freed.
  kelvor::fuzz::collectFormulas<vesk::bl::BLFormula>();
  return 0;
}
