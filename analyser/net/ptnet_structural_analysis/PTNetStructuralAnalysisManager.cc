#include "analyser/net/ptnet_structural_analysis/PTNetStructuralAnalysisManager.h"

#include <iostream>
#include <string>
#include <utility>

#include "common/exc/Exc.h"

namespace kelvor::ptnet {

void PTNetStructuralAnalysisManager::addAnalyzer(std::shared_ptr<PTNetStructuralAnalysis> analyzer) {
  if (analyzer) analyzers_.push_back(std::move(analyzer));
}

void PTNetStructuralAnalysisManager::analyzeNet(const PTNet& net, const PTNetMarking& m0) const {
  for (const auto& analyzer : analyzers_) {
    const std::string desc = analyzer->getDesc();
    std::cerr << desc << "\n";
    if (analyzer->analyzeNet(net, m0)) {
      std::cerr << "ok\n";
      continue;
    }
    std::cerr << "\n";
    if (analyzer->isCritical())
      throw vesk::exc::Exc(VESK_HERE, "Net analyze failed on the test:\n   \"" + desc + "\".\n");
  }
  std::cerr << "\n";
}

}  // namespace kelvor::ptnet
