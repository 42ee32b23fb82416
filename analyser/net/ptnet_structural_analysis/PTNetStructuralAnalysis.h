// One structural analysis of a net and its initial marking.
#pragma once

#include "analyser/net/ptnet/NetStep.h"
#include "analyser/net/ptnet/PTNetFwd.h"

namespace kelvor::ptnet {

class PTNetMarking;

class PTNetStructuralAnalysis : public NetStep {
 public:
  virtual bool analyzeNet(const PTNet& net, const PTNetMarking& m0) = 0;
};

class BasePTNetStructuralAnalyzer : public CriticalStep<PTNetStructuralAnalysis> {
 public:
  using CriticalStep::CriticalStep;
};

}  // namespace kelvor::ptnet
