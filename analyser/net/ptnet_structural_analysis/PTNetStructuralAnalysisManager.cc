/*
 * Keeps shared analyzers in a list and passes them the same net and initial marking through
 * runSteps; a failing critical step ends the run with an exception that quotes its description.
 */
#include "analyser/net/ptnet_structural_analysis/PTNetStructuralAnalysisManager.h"

#include <string>
#include <utility>

#include "common/exc/Exc.h"

namespace kelvor::ptnet {

void PTNetStructuralAnalysisManager::addAnalyzer(std::shared_ptr<PTNetStructuralAnalysis> analyzer) {
  if (analyzer) analyzers_.push_back(std::move(analyzer));
}

void PTNetStructuralAnalysisManager::analyzeNet(const PTNet& net, const PTNetMarking& m0) const {
  runSteps(
      analyzers_, [&](PTNetStructuralAnalysis& analyzer) { return analyzer.analyzeNet(net, m0); },
      [](const std::string& desc) {
        throw vesk::exc::Exc(VESK_HERE, "Net analyze failed on the test:\n   \"" + desc + "\".\n");
      });
}

}  // namespace kelvor::ptnet
