// The chain as a PRISM CTMC module: one bounded variable per place and one
// command per stochastic transition, rates in PRISM's own terms. Names
// PRISM cannot take are renamed as prism::prismNames says, and the file
// lists the renamings in comments at its head.
#pragma once

#include "analyser/ctmc/export/Export.h"

namespace kelvor::ctmc {

class PRISMExport : public Export {
 public:
  using Export::Export;
  // Immediate, deterministic or scheduled transitions, unbounded places, a
  // rate PRISM cannot express and a file that cannot be opened end the run
  // through ERROR; nothing is written then.
  void doExport() override;
};

}  // namespace kelvor::ctmc
