#include "analyser/net/ptnet_check/NetChecks.h"

#include <iostream>
#include <vector>

#include "analyser/net/ptnet/Firing.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net/ptnet_check/ListFindings.h"

namespace kelvor::ptnet {

bool PlTrCheck::checkNet(const PTNet& net, const PTNetMarking&) {
  if (net.getNrPlaces() == 0) std::cerr << "The net has no places\n";
  if (net.getNrTrans() == 0) std::cerr << "The net has no transitions\n";
  return net.getNrPlaces() != 0 && net.getNrTrans() != 0;
}

std::string PlTrCheck::getDesc() const { return "check if there are places and transitions"; }

bool TrWoPrePlCheck::checkNet(const PTNet& net, const PTNetMarking&) {
  std::vector<Trans*> found;
  for (Trans* t : net.getTrans())
    if (net.getNrPreArcs(t) == 0) found.push_back(t);
  if (found.empty()) return true;
  std::cerr << "The net has transition(s) without pre-places:\n";
  listNodes(std::cerr, found);
  return false;
}

std::string TrWoPrePlCheck::getDesc() const { return "check if there are transitions without pre-places"; }

bool AtLeastOneTrEnCheck::checkNet(const PTNet& net, const PTNetMarking& marking) {
  for (const Trans* t : net.getTrans())
    if (isEnabled(*t, marking)) return true;
  std::cerr << "warning: all transitions are not enabled in the initial marking!\n";
  return false;
}

std::string AtLeastOneTrEnCheck::getDesc() const { return "check if at least one transition is enabled in m0"; }

bool NeverFireTrCheck::checkNet(const PTNet& net, const PTNetMarking&) {
  std::vector<Trans*> found;
  for (Trans* t : net.getTrans())
    if (canNeverFire(*t)) found.push_back(t);
  if (found.empty()) return true;
  std::cerr << "The net has transition(s) that can never fire:\n";
  listNodes(std::cerr, found);
  return false;
}

std::string NeverFireTrCheck::getDesc() const { return "check if there are transitions that can never fire"; }

}  // namespace kelvor::ptnet
