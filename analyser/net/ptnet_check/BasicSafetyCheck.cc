#include "analyser/net/ptnet_check/BasicSafetyCheck.h"

#include <iostream>
#include <vector>

#include "analyser/net/ptnet/Marking.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net/ptnet_check/ListFindings.h"

namespace kelvor::ptnet {

bool BasicSafetyCheck::checkNet(const PTNet& net, const PTNetMarking& marking) {
  net_ = &net;
  marking_ = &marking;
  return checkM0() && checkTPArcsWeigts() && checkPTArcsWeigts() && advArcsCheck();
}

std::string BasicSafetyCheck::getDesc() const { return "basic check if the net can be 1-bounded"; }

bool BasicSafetyCheck::checkM0() {
  std::vector<Place*> found;
  for (Place* p : net_->getPlaces())
    if (marking_->getNrTokens(p) > 1) found.push_back(p);
  if (found.empty()) return true;
  std::cerr << "The net has place(s) with more than one token in m0:\n";
  listNodes(std::cerr, found);
  return false;
}

bool BasicSafetyCheck::checkTPArcsWeigts() {
  std::vector<TPArc*> found;
  for (TPArc* a : net_->getTPArcs())
    if (a->getWeight() > 1) found.push_back(a);
  if (found.empty()) return true;
  std::cerr << "The net has tp-arc(s) with non-ordinary weights:\n";
  listArcs(std::cerr, found);
  return false;
}

bool BasicSafetyCheck::checkPTArcsWeigts() {
  std::vector<PTArc*> found;
  for (PTArc* a : net_->getPTArcs())
    if (a->getWeight() > 1) found.push_back(a);
  if (found.empty()) return true;
  std::cerr << "The net has pt-arc(s) with non-ordinary weights:\n";
  listArcs(std::cerr, found);
  return false;
}

bool BasicSafetyCheck::advArcsCheck() {
  AdvWeightCheck check(net_);
  for (const Trans* t : net_->getTrans()) check(t);
  return check.passed();
}

bool AdvCheckTr::check() const {
  std::vector<const Place*> found;
  for (const auto& [p, w] : *this)
    if (w->pre > 1 || w->post > 1 || w->read > 1 || (w->post != 0 && w->read != 0)) found.push_back(p);
  if (found.empty()) return true;
  std::cerr << "The net has bad arcs between transition\n";
  trans_->infoOutput(std::cerr);
  std::cerr << "\nand place(s):\n";
  listNodes(std::cerr, found);
  return false;
}

void AdvWeightCheck::operator()(const Trans* t) {
  AdvCheckTr accu(t);
  if (auto pre = net_->getPreArcs(t))
    for (const PTArc* a : *pre) accu(a);
  if (auto post = net_->getPostArcs(t))
    for (const TPArc* a : *post) accu(a);
  if (!accu.check()) result_ = false;
}

}  // namespace kelvor::ptnet
