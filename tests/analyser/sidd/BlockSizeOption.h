// The option "block-size" as the driver registers it, in a registry of the
// test process; its value is read once per process.
#pragma once

#include "analyser/options/BasicOption.h"
#include "analyser/options/OptionsRegistry.h"

namespace kelvor::sidd::test {

inline void registerBlockSize(int value = 100) {
  static kelvor::options::BasicOption<int> option(
      "block-size", "specify the minimal length of consecutive cache data blocks", 100, "");
  static kelvor::options::OptionsRegistry registry;
  static bool registered = false;
  if (!registered) {
    registry.registerOption(&option);
    kelvor::options::oReg(&registry);
    registered = true;
  }
  option.setValue(value);
}

}  // namespace kelvor::sidd::test
