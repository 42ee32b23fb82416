// Runs the structural checks in the order added and reports on the error
// stream.
#pragma once

#include <memory>
#include <vector>

#include "analyser/net/ptnet/PTNetFwd.h"
#include "analyser/net/ptnet_check/PTNetCheck.h"

namespace kelvor::ptnet {

class PTNetMarking;

class PTNetCheckManager {
 public:
  // A null check is ignored.
  void addCheck(std::shared_ptr<PTNetCheck> check);

  // Each check's description, its findings and "ok" or an empty line, then
  // a closing empty line. A failed critical check raises
  // vesk::exc::CheckNetExc and the later checks do not run.
  void checkNet(const PTNet& net, const PTNetMarking& marking) const;

 private:
  std::vector<std::shared_ptr<PTNetCheck>> checks_;
};

}  // namespace kelvor::ptnet
