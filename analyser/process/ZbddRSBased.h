// The variant of the analysis for 1-bounded nets: zero-suppressed diagrams
// and boolean state formulas. It offers the qualitative analyses, CTL and
// contest mode, and none of the stochastic options; every step is the
// template's.
#pragma once

#include "analyser/process/RSBasedAnalysis.h"
#include "analyser/process/RSBasedPTNetCfg.h"

namespace kelvor::process {

class ZbddRSBased : public RSBasedAnalysis<RSBasedPTNetZbddCfg> {
 public:
  using Base = RSBasedAnalysis<RSBasedPTNetZbddCfg>;

  ZbddRSBased() = default;
  ~ZbddRSBased() override;
};

}  // namespace kelvor::process
