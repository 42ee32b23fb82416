// Conflicts between transitions of different priority, through the net's
// extended conflict sets. The driver does not run it.
#pragma once

#include <string>

#include "analyser/net/ptnet_check/PTNetCheck.h"

namespace kelvor::ptnet {

class NPECSCheck : public BasePTNetChecker {
 public:
  explicit NPECSCheck(bool critical) : BasePTNetChecker(critical) {}
  // Fills the net's conflict sets (the net is changed although passed as
  // const, so nothing may read them meanwhile), prints their number on
  // standard output and passes when every set is pure.
  bool checkNet(const PTNet& net, const PTNetMarking& marking) override;
  std::string getDesc() const override;
};

}  // namespace kelvor::ptnet
