// Leak transitions of DNA walker circuits: from the start anchorage the
// short steps are followed, every reached place gets a label naming its
// track, and a step joining two tracks in a way the walk never saw is a
// leak. The result goes to standard output.
#pragma once

#include <string>

#include "analyser/net/ptnet_structural_analysis/PTNetStructuralAnalysis.h"

namespace kelvor::ptnet {

class LeakageAnalyzer : public BasePTNetStructuralAnalyzer {
 public:
  explicit LeakageAnalyzer(bool critical) : BasePTNetStructuralAnalyzer(critical) {}
  // True when the analysis completes; a net that does not have the shape
  // of a walker circuit raises vesk::exc::Exc before anything is printed.
  bool analyzeNet(const PTNet& net, const PTNetMarking& m0) override;
  std::string getDesc() const override;
};

}  // namespace kelvor::ptnet
