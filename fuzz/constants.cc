// The value of --const: "c1=v1,c2=v2,...".
#include "analyser/process/DriverInit.h"
#include "fuzz/FuzzSupport.h"

// The registry and parser in f are built anew for each input, so constants from one input never
// reach the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelvor::fuzz::Functions f;
  const std::string text = kelvor::fuzz::inputText(data, size);
  kelvor::fuzz::run([&] { kelvor::process::assignConstantValues(text, f.parser); });
  return 0;
}
