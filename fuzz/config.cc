// The file of further arguments (--config=FILE as the first argument): its
// words are parsed and checked by the program's options, as before a run.
// Nothing is initialised or run, so no file an input names is touched.
#include <vector>

#include "analyser/process/IddRSBased.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = kelvor::fuzz::inputFile(data, size, ".txt");
  std::string program = "kelvor";
  std::string config = "--config=" + path;
  char* argv[] = {program.data(), config.data(), nullptr};
  kelvor::fuzz::run([&] {
    kelvor::process::IddRSBased analysis;
    if (analysis.registerOptions(analysis.getRegistry()) && analysis.parseOptions(analysis.getRegistry(), 2, argv))
      (void)analysis.checkOptions();
  });
  return 0;
}
