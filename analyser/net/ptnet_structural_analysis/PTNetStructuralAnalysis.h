// One structural analysis of a net and its initial marking.
#pragma once

#include <string>

#include "analyser/net/ptnet/PTNetFwd.h"

namespace kelvor::ptnet {

class PTNetMarking;

class PTNetStructuralAnalysis {
 public:
  virtual ~PTNetStructuralAnalysis() = default;
  virtual bool analyzeNet(const PTNet& net, const PTNetMarking& m0) = 0;
  virtual std::string getDesc() const = 0;
  virtual bool isCritical() const = 0;
  virtual void setCritical(bool critical) = 0;
};

class BasePTNetStructuralAnalyzer : public PTNetStructuralAnalysis {
 public:
  explicit BasePTNetStructuralAnalyzer(bool critical) : critical_(critical) {}
  bool isCritical() const override { return critical_; }
  void setCritical(bool critical) override { critical_ = critical; }

 private:
  bool critical_;
};

}  // namespace kelvor::ptnet
