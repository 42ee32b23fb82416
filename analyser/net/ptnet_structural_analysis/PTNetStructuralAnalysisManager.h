// Runs the structural analyses in the order added.
#pragma once

#include <memory>
#include <vector>

#include "analyser/net/ptnet/PTNetFwd.h"
#include "analyser/net/ptnet_structural_analysis/PTNetStructuralAnalysis.h"

namespace kelvor::ptnet {

class PTNetMarking;

class PTNetStructuralAnalysisManager {
 public:
  // A null analyzer is ignored.
  void addAnalyzer(std::shared_ptr<PTNetStructuralAnalysis> analyzer);

  // Reports each analyzer's description and "ok" (or an empty line) on the
  // error stream. A critical analyzer that returns false raises
  // vesk::exc::Exc; exceptions of the analyzers pass through.
  void analyzeNet(const PTNet& net, const PTNetMarking& m0) const;

 private:
  std::vector<std::shared_ptr<PTNetStructuralAnalysis>> analyzers_;
};

}  // namespace kelvor::ptnet
