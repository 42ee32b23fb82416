// The plain structural checks: places and transitions exist, every
// transition has an input, something is enabled at the start, nothing is
// structurally dead.
#pragma once

#include <string>

#include "analyser/net/ptnet_check/PTNetCheck.h"

namespace kelvor::ptnet {

class PlTrCheck : public BasePTNetChecker {
 public:
  explicit PlTrCheck(bool critical) : BasePTNetChecker(critical) {}
  bool checkNet(const PTNet& net, const PTNetMarking& marking) override;
  std::string getDesc() const override;
};

// Inhibitor, read, reset and modifier arcs count as inputs too.
class TrWoPrePlCheck : public BasePTNetChecker {
 public:
  explicit TrWoPrePlCheck(bool critical) : BasePTNetChecker(critical) {}
  bool checkNet(const PTNet& net, const PTNetMarking& marking) override;
  std::string getDesc() const override;
};

class AtLeastOneTrEnCheck : public BasePTNetChecker {
 public:
  explicit AtLeastOneTrEnCheck(bool critical) : BasePTNetChecker(critical) {}
  bool checkNet(const PTNet& net, const PTNetMarking& marking) override;
  std::string getDesc() const override;
};

class NeverFireTrCheck : public BasePTNetChecker {
 public:
  explicit NeverFireTrCheck(bool critical) : BasePTNetChecker(critical) {}
  bool checkNet(const PTNet& net, const PTNetMarking& marking) override;
  std::string getDesc() const override;
};

}  // namespace kelvor::ptnet
