// The chain as a PRISM CTMC module: one bounded variable per place and one
// command per stochastic transition.
#pragma once

#include "analyser/ctmc/export/Export.h"

namespace kelvor::ctmc {

class PRISMExport : public Export {
 public:
  using Export::Export;
  // Immediate, deterministic or scheduled transitions and unbounded places
  // end the run through ERROR; a file that cannot be opened is reported and
  // nothing is written.
  void doExport() override;
};

}  // namespace kelvor::ctmc
