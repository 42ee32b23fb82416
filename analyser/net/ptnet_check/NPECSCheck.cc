#include "analyser/net/ptnet_check/NPECSCheck.h"

#include <iostream>

#include "analyser/net/ptnet/PTNet.h"

namespace kelvor::ptnet {

bool NPECSCheck::checkNet(const PTNet& net, const PTNetMarking&) {
  // The conflict sets are bookkeeping of the net; filling them leaves its
  // places, transitions and arcs as they are.
  PTNet& mutableNet = const_cast<PTNet&>(net);
  for (const Trans* t : net.getTrans())
    if (auto pre = net.getPreArcs(t))
      for (PTArc* a : *pre) mutableNet.addToEcs(a);
  std::cout << "number of extended conflict sets " << net.getEcs().size() << "\n";
  for (const auto& ecs : net.getEcs())
    if (!ecs.isPure()) return false;
  return true;
}

std::string NPECSCheck::getDesc() const {
  return "check if there are conflicts between transitions with different priority";
}

}  // namespace kelvor::ptnet
