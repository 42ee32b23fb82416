// One structural check of a net and its initial marking.
#pragma once

#include "analyser/net/ptnet/NetStep.h"
#include "analyser/net/ptnet/PTNetFwd.h"

namespace kelvor::ptnet {

class PTNetMarking;

class PTNetCheck : public NetStep {
 public:
  // True when the net passes; findings go to the error stream.
  virtual bool checkNet(const PTNet& net, const PTNetMarking& marking) = 0;
};

class BasePTNetChecker : public CriticalStep<PTNetCheck> {
 public:
  using CriticalStep::CriticalStep;
};

}  // namespace kelvor::ptnet
