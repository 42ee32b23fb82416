// The option the Poisson weights read: registered in a caller's registry,
// or in a registry of its own that becomes the process's.
#pragma once

#include "analyser/options/BasicOption.h"
#include "analyser/options/OptionsRegistry.h"

namespace kelvor::test {

struct PoissonNaiveOption {
  kelvor::options::BasicOption<bool> naive{"poisson-naive", "", true, ""};
  explicit PoissonNaiveOption(kelvor::options::OptionsRegistry& reg) { reg.registerOption(&naive); }
};

struct WeightOptions {
  kelvor::options::OptionsRegistry reg;
  PoissonNaiveOption poisson{reg};
  kelvor::options::BasicOption<bool>& naive = poisson.naive;
  WeightOptions() { kelvor::options::oReg(&reg); }
};

}  // namespace kelvor::test
