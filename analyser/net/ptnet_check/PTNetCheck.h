// One structural check of a net and its initial marking.
#pragma once

#include <string>

#include "analyser/net/ptnet/PTNetFwd.h"

namespace kelvor::ptnet {

class PTNetMarking;

class PTNetCheck {
 public:
  virtual ~PTNetCheck() = default;
  // True when the net passes; findings go to the error stream.
  virtual bool checkNet(const PTNet& net, const PTNetMarking& marking) = 0;
  virtual std::string getDesc() const = 0;
  // A failed critical check stops the run.
  virtual bool isCritical() const = 0;
  virtual void setCritical(bool critical) = 0;
};

class BasePTNetChecker : public PTNetCheck {
 public:
  explicit BasePTNetChecker(bool critical) : critical_(critical) {}
  bool isCritical() const override { return critical_; }
  void setCritical(bool critical) override { critical_ = critical; }

 private:
  bool critical_;
};

}  // namespace kelvor::ptnet
